// dealToken and its check.
#include "server/ride_token.h"

#include "server/crypto.h"

namespace server {
namespace {

// The id is 16 random bytes written as 32 hex digits, so a well-formed text has its dot at index
// 32 and is 32 + 1 + 64 = 97 characters long.
constexpr size_t kIdBytes = 16;

std::string macOf(const std::string& secret, const RideToken& t) {
    // The order and separators are part of the MAC: change either and tokens already dealt stop
    // matching.
    const std::string message = t.id + "|" + t.player + "|" + std::to_string(t.random[0]) + " " +
                                std::to_string(t.random[1]) + " " + std::to_string(t.random[2]) + "|" +
                                std::to_string(t.issued);
    return toHex(hmacSha256(secret, message));
}

}  // namespace

RideToken dealToken(const std::string& secret, const std::string& player, int64_t now, std::string& text) {
    RideToken t;
    t.id = toHex(randomBytes(kIdBytes));
    t.player = player;
    for (uint16_t& word : t.random) word = uint16_t(randomBelow(0x10000));
    t.issued = now;
    t.expires = now + kTokenLifeMs;
    text = t.id + "." + macOf(secret, t);
    return t;
}

std::string tokenIdOf(const std::string& text) {
    const size_t dot = text.find('.');
    if (dot != kIdBytes * 2 || text.size() != dot + 1 + 64) return "";
    return text.substr(0, dot);
}

// The MAC is recomputed from the stored row, not from what the text claims, so a row that differs
// in player, random state or issue time gives an empty id.
std::string tokenIdIfOurs(const std::string& secret, const std::string& text, const RideToken& stored) {
    const std::string id = tokenIdOf(text);
    if (id.empty() || id != stored.id) return "";
    return sameBytes(text.substr(id.size() + 1), macOf(secret, stored)) ? id : "";
}

}  // namespace server
