// checkSignature: the headers' forms first, then the clock, then the
// signature, and only then the memory of signatures seen.
#include "server/request_signature.h"

#include "server/crypto.h"

namespace server {

bool SeenSignatures::firstTime(const std::string& signature, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!order_.empty() && order_.front().first < now - kSignatureMemory) {
        seen_.erase(order_.front().second);
        order_.pop_front();
    }
    if (!seen_.insert(signature).second) return false;
    order_.emplace_back(now, signature);
    return true;
}

SignatureCheck checkSignature(const SignedRequest& request, int64_t now, SeenSignatures* seen) {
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
    if (t.size() > 12 || t.find_first_not_of("0123456789") != std::string::npos || (t.size() > 1 && t[0] == '0')) {
        check.error = "Lanehop-Time is not a time in Unix seconds";
        return check;
    }
    const int64_t time = std::stoll(t);
    if (time > now + kMostClockSkew || time < now - kMostClockSkew) {
        check.error = "Lanehop-Time is more than " + std::to_string(kMostClockSkew) + " s from the server's clock";
        return check;
    }
    const std::string message = request.method + " " + request.path + "\n" + t + "\n" + request.body;
    if (!signatureValid(key, signature, message)) {
        check.error = "the signature does not match the request";
        return check;
    }
    if (seen && !seen->firstTime(signature, now)) {
        check.error = "this request was already received";
        return check;
    }
    check.ok = true;
    check.key = key;
    check.keyText = request.key;
    return check;
}

}  // namespace server
