// Signed writes: every write carries the signer's public key, the time and
// an Ed25519 signature over
//     METHOD + " " + PATH + "\n" + TIME + "\n" + BODY
// The check refuses a bad key or signature, a time more than five minutes
// from the server's clock, and a signature seen in the last ten minutes (a
// retry is a new request with a new time, so a copy of an old one is not).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace server {

constexpr int64_t kMostClockSkew = 300;       // seconds either way
constexpr int64_t kSignatureMemory = 600;     // seconds a signature is remembered

struct SignedRequest {
    std::string method, path, body;
    std::string key, time, signature;  // the three headers as sent
};

// The signatures seen lately, forgotten after kSignatureMemory; their
// number is bounded by what the rate limits let in.
class SeenSignatures {
public:
    // False when `signature` was seen within the memory; else remembers it.
    bool firstTime(const std::string& signature, int64_t now);

private:
    std::mutex mutex_;
    std::deque<std::pair<int64_t, std::string>> order_;
    std::unordered_set<std::string> seen_;
};

struct SignatureCheck {
    bool ok = false;
    std::string error;   // for the 401 answer
    std::string key;     // the signer's key (32 bytes) when ok
    std::string keyText; // ... as its base64
};

// `seen` may be null (the check of a request's form alone, for the fuzzer).
SignatureCheck checkSignature(const SignedRequest& request, int64_t now, SeenSignatures* seen);

}  // namespace server
