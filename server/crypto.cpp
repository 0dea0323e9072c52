// libsodium's calls behind the API's forms.
#include "server/crypto.h"

#include <sodium.h>

#include <vector>

namespace server {

// Wraps libsodium so that callers pass and receive strings, which hold raw bytes or text depending
// on the function. This call has to succeed before the others are used; sodium_init gives 1 when
// it has already run, so a repeated call still returns true.
bool startCrypto() { return sodium_init() >= 0; }

std::string toBase64(const std::string& bytes) {
    // The length macro counts the closing NUL, which lets the buffer be returned as a C string: 32
    // bytes need 44 characters and the NUL.
    std::vector<char> out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return out.data();
}

bool fromBase64(const std::string& text, size_t size, std::string& bytes) {
    if (text.size() != sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL) - 1) return false;
    std::string out(size, '\0');
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Given an end pointer, the decoder stops at a character it cannot take and still reports
    // success, so the stopping place must be checked here.
    if (length != size || end != text.data() + text.size()) return false;
    // Only the one spelling: the same bytes written back give the same text.
    if (toBase64(out) != text) return false;
    // Set only on success: a refused text leaves the caller's string as it was.
    bytes = std::move(out);
    return true;
}

std::string toHex(const std::string& bytes) {
    std::vector<char> out(bytes.size() * 2 + 1);
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return out.data();
}

std::string sha256Hex(const std::string& text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return toHex(std::string(reinterpret_cast<char*>(digest), sizeof digest));
}

std::string hmacSha256(const std::string& key, const std::string& message) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    // The init, update and final calls take a key of any length, where the one-call form expects
    // exactly 32 bytes.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return std::string(reinterpret_cast<char*>(mac), sizeof mac);
}

bool sameBytes(const std::string& a, const std::string& b) {
    // sodium_memcmp takes one length for both, so the sizes must match first; only the contents
    // are compared in constant time.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomBytes(size_t size) {
    std::string out(size, '\0');
    randombytes_buf(out.data(), out.size());
    return out;
}

// Gives 0 to bound - 1 with no modulo bias; a bound of 0 or 1 gives 0.
uint32_t randomBelow(uint32_t bound) { return randombytes_uniform(bound); }

bool signatureValid(const std::string& key, const std::string& signature, const std::string& message) {
    // The verify call takes bare pointers for key and signature, so a shorter string would be read
    // past its end.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

}  // namespace server
