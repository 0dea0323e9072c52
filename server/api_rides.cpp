// Api: the rides. A ride is read and checked cheaply first, then queued for
// a verifier; its sender waits for the verdict a while (201 or 422) and
// otherwise hears 202 and asks again at its status. Only a ride whose
// replay gives what was sent is kept, and its 201 is sent only once it is
// on the disk.
#include <httplib.h>

#include "server/api.h"
#include "server/api_answers.h"
#include "server/crypto.h"
#include "server/ride_submission.h"
#include "server/ride_token.h"

namespace server {
namespace {

using nlohmann::json;

// Rides whose verdict is remembered for their status (the kept ones are
// found in the store in any case).
constexpr size_t kMostOutcomes = 10000;

std::string refusal(const std::string& reason, const std::string& error) {
    return json{{"error", error}, {"reason", reason}}.dump();
}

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

static std::string claimsOf(const RideSubmission& ride) {
    return std::to_string(ride.score) + " " + std::to_string(ride.coins) + " " + std::to_string(ride.frames);
}

void Api::postRide(const httplib::Request& req, httplib::Response& res) {
    auto who = signer(req, res);
    if (!who) return;
    const int64_t received = nowMs();
    auto ride = std::make_shared<RideSubmission>(readRideSubmission(req.body));
    if (ride->verdict == RideSubmission::Verdict::Bad) return answerError(res, 400, ride->error);
    if (ride->verdict == RideSubmission::Verdict::Refused) {
        metrics_.refused(ride->reason);
        return answerJson(res, 422, {{"error", ride->error}, {"reason", ride->reason}});
    }
    const std::string id = sha256Hex(ride->text);
    if (std::optional<StoredRide> kept = store_.ride(id)) {
        res.status = 201;
        res.set_content(acceptedBody(*kept), "application/json");
        return;
    }
    std::string tokenId, reason, error;
    if (!checkToken(*ride, who->keyText, received, tokenId, reason, error)) {
        metrics_.refused(reason);
        return answerJson(res, 422, {{"error", error}, {"reason", reason}});
    }
    const std::string player = who->keyText;
    std::unique_lock<std::mutex> lock(outcomesMutex_);
    if (outcomes_.find(id) == outcomes_.end()) {
        Outcome& fresh = outcomes_[id];
        fresh.claims = claimsOf(*ride);
        outcomeOrder_.push_back(id);
        VerifierPool::Job job;
        job.replay = ride->text;
        job.frames = ride->frames;
        job.done = [this, id, ride, player, tokenId, received](const Verdict& verdict) {
            metrics_.verified(verdict.seconds);
            const auto [status, body] = judge(verdict, id, *ride, player, tokenId, received);
            finish(id, verdict, status, body);
        };
        if (!verifiers_.submit(std::move(job))) {
            outcomes_.erase(id);
            outcomeOrder_.pop_back();
            res.set_header("Retry-After", "5");
            return answerError(res, 503, "the verifiers are busy: send the ride again later");
        }
    }
    const bool decided = outcomeMade_.wait_for(lock, std::chrono::duration<double>(verdictWait_), [&] {
        const auto it = outcomes_.find(id);
        return it == outcomes_.end() || it->second.done;
    });
    const auto it = outcomes_.find(id);
    if (!decided) return answerJson(res, 202, {{"id", id}, {"status", "pending"}});
    if (it != outcomes_.end() && it->second.claims == claimsOf(*ride)) {
        res.status = it->second.status;
        res.set_content(it->second.body, "application/json");
        return;
    }
    // Other claims of the same replay: judged on its verdict.
    if (it == outcomes_.end()) {
        lock.unlock();
        if (std::optional<StoredRide> kept = store_.ride(id)) {
            res.status = 201;
            res.set_content(acceptedBody(*kept), "application/json");
        } else {
            res.set_header("Retry-After", "1");
            answerError(res, 503, "send the ride again");
        }
        return;
    }
    const Verdict verdict = it->second.verdict;
    lock.unlock();
    const auto [status, body] = judge(verdict, id, *ride, player, tokenId, received);
    res.status = status;
    res.set_content(body, "application/json");
}

std::pair<int, std::string> Api::judge(const Verdict& verdict, const std::string& id, const RideSubmission& ride,
                                       const std::string& player, const std::string& tokenId, int64_t received) {
    std::string reason, error;
    const desktop::RideFigures& f = verdict.figures;
    if (!verdict.played) reason = verdict.reason, error = verdict.error;
    else if (!f.ended) reason = "past_end", error = "the ride goes on past the replay's end";
    else if (f.frames != ride.frames) reason = "frames", error = "the replay's ride ends at another frame";
    else if (f.score != ride.score) reason = "score", error = "the replay gives another score";
    else if (f.coins != ride.coins) reason = "coins", error = "the replay gives other coins";
    if (!reason.empty()) {
        metrics_.refused(reason);
        return {422, refusal(reason, error)};
    }
    StoredRide kept;
    kept.id = id;
    kept.player = player;
    kept.score = ride.score;
    kept.coins = ride.coins;
    kept.vehicle = ride.vehicle;
    kept.frames = int64_t(ride.frames);
    kept.received = received;
    kept.ranked = !tokenId.empty();
    kept.replay = ride.text;
    try {
        switch (store_.addRide(kept, tokenId)) {
        case Store::Added::TokenUsed:
            metrics_.refused("token");
            return {422, refusal("token", "the ride's token has been used")};
        case Store::Added::AlreadyKept:
            if (std::optional<StoredRide> earlier = store_.ride(id)) kept = *earlier;
            break;
        case Store::Added::Added:
            metrics_.accepted();
            topOf(-1, 0);  // the boards' copies are out of date
            break;
        }
        return {201, acceptedBody(kept)};
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanehop-server: ride %s not kept: %s\n", id.c_str(), e.what());
        return {503, json{{"error", "the ride could not be kept: send it again later"}}.dump()};
    }
}

void Api::finish(const std::string& id, const Verdict& verdict, int status, const std::string& body) {
    {
        std::lock_guard<std::mutex> lock(outcomesMutex_);
        Outcome& o = outcomes_[id];
        o.done = true;
        o.verdict = verdict;
        o.status = status;
        o.body = body;
        // A ride that could not be kept leaves no trace: it may be sent again.
        if (status == 503) outcomes_.erase(id);
        while (outcomeOrder_.size() > kMostOutcomes) {
            auto old = outcomes_.find(outcomeOrder_.front());
            if (old != outcomes_.end() && !old->second.done) break;
            if (old != outcomes_.end()) outcomes_.erase(old);
            outcomeOrder_.pop_front();
        }
    }
    outcomeMade_.notify_all();
}

void Api::rideStatus(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (std::optional<StoredRide> kept = store_.ride(id)) {
        json body = json::parse(acceptedBody(*kept));
        body["status"] = "accepted";
        return answerJson(res, 200, body);
    }
    std::lock_guard<std::mutex> lock(outcomesMutex_);
    const auto it = outcomes_.find(id);
    if (it == outcomes_.end()) return answerError(res, 404, "no such ride");
    if (!it->second.done) return answerJson(res, 200, {{"id", id}, {"status", "pending"}});
    json body = json::parse(it->second.body);
    body["id"] = id;
    body["status"] = it->second.status == 201 ? "accepted" : "refused";
    answerJson(res, 200, body);
}

void Api::getRide(const httplib::Request& req, httplib::Response& res) {
    std::optional<StoredRide> kept = store_.ride(req.matches[1]);
    if (!kept) return answerError(res, 404, "no such ride");
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");  // its id is its content's hash
    res.set_content(kept->replay, "text/plain; charset=utf-8");
}

}  // namespace server
