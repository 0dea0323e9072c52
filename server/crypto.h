// The few pieces of libsodium the server uses, in the forms the API speaks:
// standard base64, lowercase hex, SHA-256, HMAC-SHA-256, Ed25519 checks.
#pragma once

#include <cstdint>
#include <string>

namespace server {

// Once at start; false when libsodium cannot start.
bool startCrypto();

std::string toBase64(const std::string& bytes);
// False unless `text` is strict standard base64 (padding included) of
// exactly `size` bytes.
bool fromBase64(const std::string& text, size_t size, std::string& bytes);
std::string toHex(const std::string& bytes);

std::string sha256Hex(const std::string& text);
std::string hmacSha256(const std::string& key, const std::string& message);  // 32 raw bytes
// Compares in constant time.
bool sameBytes(const std::string& a, const std::string& b);
std::string randomBytes(size_t size);
uint32_t randomBelow(uint32_t bound);

// key: 32 bytes, signature: 64 bytes.
bool signatureValid(const std::string& key, const std::string& signature, const std::string& message);

}  // namespace server
