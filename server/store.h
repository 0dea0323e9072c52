// Store: everything the server keeps, behind one interface so the HTTP
// layer knows no database. SqlStore (sql_store.h) keeps it in SQLite or
// PostgreSQL. Every call is safe from any thread; a call the database
// cannot answer throws SqlError. Times are Unix milliseconds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

// A ride sent to be checked, with what its sender claims of it: pending
// until a verifier (of any server on the database) has replayed it, then
// accepted (and kept as a StoredRide) or refused with a reason.
struct RideCheck {
    enum class State { Pending, Accepted, Refused };
    std::string id;        // the ride's id
    int score = 0, coins = 0, vehicle = 0;
    int64_t frames = 0;
    std::string player, tokenId;  // tokenId empty: unranked
    int64_t received = 0;
    std::string replay;    // kept while pending
    State state = State::Pending;
    std::string reason, error;  // refused: why
};

struct BoardRow {
    int rank = 0;
    std::string name, player, id;
    int score = 0, vehicle = 0;
    int64_t received = 0;
};

// A board: "day", "week" or "all", and when it began.
struct Period {
    std::string name;
    int64_t start = 0;
};

enum class NameOutcome { Set, Taken };

class Store {
public:
    virtual ~Store() = default;

    // A secret of the server's, made at the first start and kept.
    virtual std::string secret(const std::string& name, size_t bytes) = 0;

    // False when `signature` was seen in the last `memoryMs`; else it is
    // remembered (by every server on the database, across restarts).
    virtual bool firstSighting(const std::string& signature, int64_t now, int64_t memoryMs) = 0;

    // Sets the player's name (and makes the player); Taken when another
    // player has the same folded name.
    virtual NameOutcome setName(const std::string& player, const std::string& name, const std::string& folded,
                                int64_t now) = 0;
    // Makes the player, without a name, if new.
    virtual void touchPlayer(const std::string& player, int64_t now) = 0;
    virtual std::optional<std::string> nameOf(const std::string& player) = 0;

    virtual void addToken(const RideToken& token) = 0;
    virtual std::optional<RideToken> token(const std::string& id) = 0;

    // --- Rides being checked.
    // Keeps a new check (durably) unless one of the same ride with the same
    // claims is known (a check refused for the verifiers' own trouble is
    // made pending again); either way the one kept.
    virtual RideCheck addCheck(const RideCheck& check) = 0;
    // The check of this ride with these claims, if any.
    virtual std::optional<RideCheck> check(const std::string& id, int score, int coins, int64_t frames) = 0;
    // The latest check of the ride, whatever its claims.
    virtual std::optional<RideCheck> latestCheck(const std::string& id) = 0;
    virtual int64_t pendingCount() = 0;
    // Takes the oldest pending check no one holds (or whose holder's lease
    // ran out) for `owner`, until `leaseUntil`.
    virtual std::optional<RideCheck> claimCheck(const std::string& owner, int64_t now, int64_t leaseUntil) = 0;
    // Holds the owner's checks until `leaseUntil`.
    virtual void renewLeases(const std::string& owner, int64_t leaseUntil) = 0;
    // The verifier's verdict on a claimed check. Accepted: the ride is kept
    // and ranked (its token marked used by it) in the same transaction;
    // when the token has been used meanwhile, it is refused instead.
    // Nothing changes (LeaseLost) when `owner` no longer holds the check.
    enum class Decided { Accepted, Refused, LeaseLost };
    virtual Decided decide(const RideCheck& check, const std::string& owner, bool accept, const std::string& reason,
                           const std::string& error) = 0;
    // Tells every server (this one too) that the check of ride `id` is decided.
    virtual void announceDecided(const std::string& id) = 0;
    // Calls `pending()` when a check is added and `decided(id)` when one is
    // announced decided, by this process or (when the database is shared) another;
    // `decided("")`: any may have been. Empty functions: no more calls
    // (once this returns).
    virtual void onChange(std::function<void()> pending, std::function<void(const std::string&)> decided) = 0;

    virtual std::optional<StoredRide> ride(const std::string& id) = 0;

    // Each player's best ranked ride of the period, best first (ties to the
    // earlier ride), from `offset`, at most `limit`.
    virtual std::vector<BoardRow> board(const Period& period, int offset, int limit) = 0;
    // The rank a ride of `score` received at `received` by `player` takes
    // on the period's board, against every other player's best.
    virtual int rankOf(const Period& period, const std::string& player, int score, int64_t received,
                       const std::string& id) = 0;
    // The player's best ranked ride of the period.
    virtual std::optional<StoredRide> bestOf(const std::string& player, const Period& period) = 0;

    // Forgets what no answer needs any more: checks decided more than
    // `keepMs` before `now` (an accepted ride stays in the rides), and the
    // bests of days and weeks before the last one of each.
    virtual void sweep(int64_t now, int64_t keepMs) = 0;

    virtual void addFeedback(const std::string& player, const std::string& text, int64_t now) = 0;

    virtual int64_t rideCount() = 0;
};

}  // namespace server
