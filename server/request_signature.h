// Signed writes: every write carries the signer's public key, the time and
// an Ed25519 signature over
//     METHOD + " " + PATH + "\n" + TIME + "\n" + BODY
// The check refuses a bad key or signature, a time more than five minutes
// from the server's clock, and a signature seen in the last ten minutes (a
// retry is a new request with a new time, so a copy of an old one is not).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace server {

constexpr int64_t kMostClockSkew = 300;       // seconds either way
constexpr int64_t kSignatureMemory = 600;     // seconds a signature is remembered

struct SignedRequest {
    std::string method, path, body;
    std::string key, time, signature;  // the three headers as sent
};

struct SignatureCheck {
    bool ok = false;
    std::string error;   // for the 401 answer
    std::string key;     // the signer's key (32 bytes) when ok
    std::string keyText; // ... as its base64
};

// `firstTime(signature)`: false when the signature was seen within
// kSignatureMemory, else it remembers it (the store does, for every server
// on the database). Empty: the check of a request's form alone, for the
// fuzzer.
SignatureCheck checkSignature(const SignedRequest& request, int64_t now,
                              const std::function<bool(const std::string&)>& firstTime);

}  // namespace server
