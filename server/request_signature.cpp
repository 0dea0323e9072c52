// checkSignature: the headers' forms first, then the clock, then the
// signature, and only then the memory of signatures seen.
#include "server/request_signature.h"

#include "server/crypto.h"

namespace server {

// Returns at the first failed check with `error` set; the key is filled in on success alone, so
// callers cannot take it from a refused request.
SignatureCheck checkSignature(const SignedRequest& request, int64_t now,
                              const std::function<bool(const std::string&)>& firstTime) {
    SignatureCheck check;
    std::string key, signature;
    if (request.key.empty() || request.time.empty() || request.signature.empty()) {
        check.error = "a write needs the headers Lanehop-Key, Lanehop-Time and Lanehop-Signature";
        return check;
    }
    if (!fromBase64(request.key, 32, key)) {
        check.error = "Lanehop-Key is not the standard base64 of a 32-byte key";
        return check;
    }
    if (!fromBase64(request.signature, 64, signature)) {
        check.error = "Lanehop-Signature is not the standard base64 of a 64-byte signature";
        return check;
    }
    const std::string& t = request.time;
    // Twelve digits at most keep stoll from overflowing, and without leading zeros a time has one
    // spelling; "0" itself passes.
    if (t.size() > 12 || t.find_first_not_of("0123456789") != std::string::npos || (t.size() > 1 && t[0] == '0')) {
        check.error = "Lanehop-Time is not a time in Unix seconds";
        return check;
    }
    const int64_t time = std::stoll(t);
    // Both ends are allowed: at now = 1000, times 700 to 1300 pass. One signature can thus pass
    // for 600 seconds, the span kSignatureMemory covers.
    if (time > now + kMostClockSkew || time < now - kMostClockSkew) {
        check.error = "Lanehop-Time is more than " + std::to_string(kMostClockSkew) + " s from the server's clock";
        return check;
    }
    // Uses the time as sent, and puts the body last so newlines in it cannot be taken for the
    // separators.
    const std::string message = request.method + " " + request.path + "\n" + t + "\n" + request.body;
    if (!signatureValid(key, signature, message)) {
        check.error = "the signature does not match the request";
        return check;
    }
    // Comes last because the call also remembers: a request that fails an earlier check leaves
    // nothing behind.
    if (firstTime && !firstTime(toHex(signature))) {  // the bytes, whatever their base64 spelling
        check.error = "this request was already received";
        return check;
    }
    check.ok = true;
    check.key = key;
    check.keyText = request.key;
    return check;
}

}  // namespace server
