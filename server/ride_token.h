// Ride tokens: the server deals the random state a ranked ride starts from.
// A token is "ID.MAC": a random id (hex) and an HMAC-SHA-256, by a secret
// the server keeps in its database, of everything the token stands for
// (the id, the player's key, the random state, the time it was dealt). The
// store keeps each token until it is used; the MAC turns forged tokens
// away before the store is asked.
#pragma once

#include <cstdint>
#include <string>

#include "server/store.h"

namespace server {

constexpr int64_t kTokenLifeMs = 24 * 3600 * 1000;

// A new token for `player` (base64 key) at `now` (ms), with a fresh
// random state; its text in `text`.
RideToken dealToken(const std::string& secret, const std::string& player, int64_t now, std::string& text);

// The id of a token's text when its MAC is the server's; empty otherwise.
std::string tokenIdIfOurs(const std::string& secret, const std::string& text, const RideToken& stored);
// The id part of a token's text (empty when it has no form of a token).
std::string tokenIdOf(const std::string& text);

}  // namespace server
