// Store: everything the server keeps, behind one interface so the HTTP
// layer knows no database. SQLite (sqlite_store.h) is the embedded one.
// Every call is safe from any thread. Times are Unix milliseconds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct RideToken {
    std::string id;                   // the token's nonce, hex
    std::string player;               // the key it was dealt to (base64)
    std::array<uint16_t, 3> random{};
    int64_t issued = 0, expires = 0;  // ms
    std::string usedBy;               // the ride that used it; empty while unused
};

struct StoredRide {
    std::string id;       // SHA-256 of the replay, hex
    std::string player;   // the signer's key (base64)
    int score = 0, coins = 0, vehicle = 0;
    int64_t frames = 0;
    int64_t received = 0; // ms
    bool ranked = false;  // it came with the server's own token
    std::string replay;
};

struct BoardRow {
    int rank = 0;
    std::string name, player, id;
    int score = 0, vehicle = 0;
    int64_t received = 0;
};

enum class NameOutcome { Set, Taken };

class Store {
public:
    virtual ~Store() = default;

    // A secret of the server's, made at the first start and kept.
    virtual std::string secret(const std::string& name, size_t bytes) = 0;

    // Sets the player's name (and makes the player); Taken when another
    // player has the same folded name.
    virtual NameOutcome setName(const std::string& player, const std::string& name, const std::string& folded,
                                int64_t now) = 0;
    // Makes the player, without a name, if new.
    virtual void touchPlayer(const std::string& player, int64_t now) = 0;
    virtual std::optional<std::string> nameOf(const std::string& player) = 0;

    virtual void addToken(const RideToken& token) = 0;
    virtual std::optional<RideToken> token(const std::string& id) = 0;

    // Keeps an accepted ride (durably, before returning) and marks its
    // token (if any) used by it. Nothing changes unless it is Added.
    enum class Added { Added, AlreadyKept, TokenUsed };
    virtual Added addRide(const StoredRide& ride, const std::string& tokenId) = 0;
    virtual std::optional<StoredRide> ride(const std::string& id) = 0;

    // Each player's best ranked ride received at or after `since`, best
    // first (ties to the earlier ride), from `offset`, at most `limit`.
    virtual std::vector<BoardRow> board(int64_t since, int offset, int limit) = 0;
    // The rank on that board a ride of `score` received at `received` by
    // `player` takes, against every other player's best.
    virtual int rankOf(int64_t since, const std::string& player, int score, int64_t received,
                       const std::string& id) = 0;
    // The player's best ranked ride since `since`.
    virtual std::optional<StoredRide> bestOf(const std::string& player, int64_t since) = 0;

    virtual void addFeedback(const std::string& player, const std::string& text, int64_t now) = 0;

    virtual int64_t rideCount() = 0;
};

}  // namespace server
