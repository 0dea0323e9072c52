// Api: the rides. A ride is read and checked cheaply first, then kept in
// the store as a check waiting for a verifier (this server's or another's);
// its sender waits for the verdict a while (201 or 422) and otherwise hears
// 202 and asks again at its status. Only a ride whose replay gives what was
// sent is kept, and its 201 is sent only once it is on the disk.
#include <httplib.h>

#include "server/api.h"
#include "server/api_answers.h"
#include "server/crypto.h"
#include "server/ride_submission.h"
#include "server/ride_token.h"
#include "server/sql_database.h"

namespace server {
namespace {

using nlohmann::json;

// Refusals that say the server had trouble, not that the ride is wrong:
// the same ride sent again is checked again.
bool serversTrouble(const RideCheck& check) {
    return check.state == RideCheck::State::Refused &&
           (check.reason == "verifier_crashed" || check.reason == "verifier_timeout" ||
            check.reason == "verifier_failed");
}

// How often a waiting sender looks at its check when no word came (a
// notification lost while the database restarted).
constexpr double kLookAgainSeconds = 1.0;

}  // namespace

void Api::startRide(const httplib::Request& req, httplib::Response& res) {
    auto who = signer(req, res);
    if (!who) return;
    std::string text;
    const RideToken token = dealToken(tokenSecret_, who->keyText, nowMs(), text);
    store_.addToken(token);
    answerJson(res, 201, {{"token", text},
                          {"random", {token.random[0], token.random[1], token.random[2]}},
                          {"expires", isoDate(token.expires)}});
}

bool Api::checkToken(const RideSubmission& ride, const std::string& player, int64_t now, std::string& tokenId,
                     std::string& reason, std::string& error) {
    tokenId.clear();
    if (ride.replay.token.empty()) return true;
    reason = "token";
    const std::string id = tokenIdOf(ride.replay.token);
    std::optional<RideToken> stored = id.empty() ? std::nullopt : store_.token(id);
    if (!stored || tokenIdIfOurs(tokenSecret_, ride.replay.token, *stored).empty())
        return error = "the ride's token is not one this server dealt", false;
    if (stored->player != player) return error = "the ride's token was dealt to another player", false;
    if (!stored->usedBy.empty()) return error = "the ride's token has been used", false;
    if (now > stored->expires) return error = "the ride's token has expired", false;
    if (stored->random != ride.replay.randomState)
        return error = "the ride's random state is not the one its token dealt", false;
    // A ride cannot have been played in less time than it lasts.
    const int64_t lasted = int64_t(ride.frames) * 1000 / 60;
    if (stored->issued > now - lasted) return error = "the ride arrived sooner after its token than it lasts", false;
    tokenId = id;
    return true;
}

void Api::postRide(const httplib::Request& req, httplib::Response& res) {
    auto who = signer(req, res);
    if (!who) return;
    const int64_t received = nowMs();
    const RideSubmission ride = readRideSubmission(req.body);
    if (ride.verdict == RideSubmission::Verdict::Bad) return answerError(res, 400, ride.error);
    if (ride.verdict == RideSubmission::Verdict::Refused) {
        metrics_.refused(ride.reason);
        return answerJson(res, 422, {{"error", ride.error}, {"reason", ride.reason}});
    }
    const std::string id = sha256Hex(ride.text);
    if (std::optional<StoredRide> kept = store_.ride(id)) {
        res.status = 201;
        res.set_content(acceptedBody(*kept), "application/json");
        return;
    }
    std::string tokenId, reason, error;
    if (!checkToken(ride, who->keyText, received, tokenId, reason, error)) {
        metrics_.refused(reason);
        return answerJson(res, 422, {{"error", error}, {"reason", reason}});
    }
    std::optional<RideCheck> check = store_.check(id, ride.score, ride.coins, int64_t(ride.frames));
    if (!check || serversTrouble(*check)) {
        if (store_.pendingCount() >= queueBound_) {
            res.set_header("Retry-After", "5");
            return answerError(res, 503, "the verifiers are busy: send the ride again later");
        }
        RideCheck fresh;
        fresh.id = id;
        fresh.score = ride.score;
        fresh.coins = ride.coins;
        fresh.frames = int64_t(ride.frames);
        fresh.vehicle = ride.vehicle;
        fresh.player = who->keyText;
        fresh.tokenId = tokenId;
        fresh.received = received;
        fresh.replay = ride.text;
        check = store_.addCheck(fresh);
    }
    answerWhenDecided(*check, res);
}

// Word of the decision wakes the waiting answer; its place among the
// waiters is let go with the answer.
struct Api::Waiting {
    Api* api = nullptr;
    Waiters::iterator at;
    ~Waiting() {
        if (!api) return;
        std::lock_guard<std::mutex> lock(api->waitersMutex_);
        api->waiters_.erase(at);
    }
};

void Api::answerWhenDecided(const RideCheck& pending, httplib::Response& res) {
    // What the answer needs of the check to look at it again (not its replay).
    RideCheck check;
    check.id = pending.id;
    check.score = pending.score;
    check.coins = pending.coins;
    check.frames = pending.frames;
    check.state = pending.state;
    check.reason = pending.reason;
    check.error = pending.error;
    auto waiting = std::make_shared<Waiting>();
    std::shared_ptr<LaterAnswer> later =
        answerLater(verdictWait_, kLookAgainSeconds, [this, check, waiting](const httplib::Request& req,
                                                                            httplib::Response& res, bool lastTime) {
            return guarded("rides", req, res, [&] { return answerDecision(check, res, lastTime); });
        });
    // Not behind the front (nothing can answer later): as the check stands.
    if (!later) return void(answerDecision(check, res, true));
    // Registered before the first look (the attempt runs once this handler
    // has returned), so no word of the decision is missed.
    std::lock_guard<std::mutex> lock(waitersMutex_);
    waiting->at = waiters_.emplace(check.id, later);
    waiting->api = this;
}

bool Api::answerDecision(const RideCheck& check, httplib::Response& res, bool lastTime) {
    RideCheck now = check;
    if (std::optional<RideCheck> fresh = store_.check(check.id, check.score, check.coins, check.frames)) now = *fresh;
    if (now.state == RideCheck::State::Pending) {
        if (!lastTime) return false;
        answerJson(res, 202, {{"id", check.id}, {"status", "pending"}});
        return true;
    }
    if (now.state == RideCheck::State::Refused) {
        answerJson(res, 422, {{"error", now.error}, {"reason", now.reason}});
        return true;
    }
    std::optional<StoredRide> kept = store_.ride(check.id);
    if (!kept) throw SqlError("database: an accepted ride is not kept");
    res.status = 201;
    res.set_content(acceptedBody(*kept), "application/json");
    return true;
}

void Api::decided(const std::string& id) {
    topOf(nullptr, 0);  // the boards' copies may be out of date
    std::vector<std::shared_ptr<LaterAnswer>> woken;
    {
        std::lock_guard<std::mutex> lock(waitersMutex_);
        auto [it, end] = id.empty() ? std::make_pair(waiters_.begin(), waiters_.end()) : waiters_.equal_range(id);
        for (; it != end; ++it)
            if (auto later = it->second.lock()) woken.push_back(std::move(later));
    }
    // Woken outside the lock: a waker let go here may end its answer's wait.
    for (const auto& later : woken) later->wake();
}

void Api::rideStatus(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (std::optional<StoredRide> kept = store_.ride(id)) {
        json body = json::parse(acceptedBody(*kept));
        body["status"] = "accepted";
        return answerJson(res, 200, body);
    }
    const std::optional<RideCheck> check = store_.latestCheck(id);
    if (!check) return answerError(res, 404, "no such ride");
    if (check->state != RideCheck::State::Refused) return answerJson(res, 200, {{"id", id}, {"status", "pending"}});
    answerJson(res, 200, {{"id", id}, {"status", "refused"}, {"error", check->error}, {"reason", check->reason}});
}

void Api::getRide(const httplib::Request& req, httplib::Response& res) {
    std::optional<StoredRide> kept = store_.ride(req.matches[1]);
    if (!kept) return answerError(res, 404, "no such ride");
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");  // its id is its content's hash
    res.set_content(kept->replay, "text/plain; charset=utf-8");
}

}  // namespace server
