// Api: the routes of /api/v1/, /healthz, /metrics and the site, installed
// on an HTTP server. It knows the Store's interface only; rides go to the
// store as checks, which this server's claimer (or another server's)
// verifies. Everything a request carries is hostile
// until checked: sizes first (the HTTP layer's bounds), then the
// signature, then the body.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/later_answer.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/request_signature.h"
#include "server/ride_claimer.h"
#include "server/site_files.h"
#include "server/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace server {

struct RideSubmission;

class Api {
public:
    // `site` may be empty (no browser build served).
    Api(Store& store, RideClaimer& claimer, Metrics& metrics, const SiteFiles& site);
    ~Api();
    void install(httplib::Server& http);

    // How long a ride's sender waits for its verdict before a 202 (no
    // thread waits: the answer is made when the verdict comes).
    void setVerdictWait(double seconds) { verdictWait_ = seconds; }
    // Rides waiting to be checked (on every server) past which a new one
    // is answered 503.
    void setQueueBound(int64_t rides) { queueBound_ = rides; }
    // The check of ride `id` was decided (by any server); "": any may have been.
    void decided(const std::string& id);

private:
    // A sender waiting for its ride's verdict: woken by word of it.
    using Waiters = std::multimap<std::string, std::weak_ptr<LaterAnswer>>;
    struct Waiting;
    // Each period's top rows, by the period's start, as last read.
    struct BoardCache {
        struct Top {
            std::chrono::steady_clock::time_point fetched;
            std::vector<BoardRow> rows;
        };
        std::mutex mutex;
        std::map<std::pair<std::string, int64_t>, Top> tops;
    };

    // The signer of a write, or null with the 401 (or 429) answer set.
    std::unique_ptr<SignatureCheck> signer(const httplib::Request& req, httplib::Response& res);
    bool addressAllowed(const httplib::Request& req, httplib::Response& res);

    void putName(const httplib::Request& req, httplib::Response& res);
    void startRide(const httplib::Request& req, httplib::Response& res);
    void postRide(const httplib::Request& req, httplib::Response& res);
    void rideStatus(const httplib::Request& req, httplib::Response& res);
    void getRide(const httplib::Request& req, httplib::Response& res);
    void getBoard(const httplib::Request& req, httplib::Response& res);
    void getPlayerBoard(const httplib::Request& req, httplib::Response& res);
    void postFeedback(const httplib::Request& req, httplib::Response& res);
    void serveSite(const httplib::Request& req, httplib::Response& res);

    // The token's id when the ride may be ranked by it; "" without a token;
    // a reason (and 422) when the token is not good.
    bool checkToken(const RideSubmission& ride, const std::string& player, int64_t now, std::string& tokenId,
                    std::string& reason, std::string& error);
    // The ride's answer once its check is decided, or a 202 when the wait
    // is over; made later, with no thread waiting.
    void answerWhenDecided(const RideCheck& check, httplib::Response& res);
    // The check as it stands answered; false while it is pending (unless
    // `lastTime`, a 202).
    bool answerDecision(const RideCheck& check, httplib::Response& res, bool lastTime);
    // A route's handler run: the database away is a 503, any other failure
    // a 500; the answer counted unless it comes later. Whether it answered.
    bool guarded(const char* name, const httplib::Request& req, httplib::Response& res,
                 const std::function<bool()>& handler);
    std::string acceptedBody(const StoredRide& ride);
    // The top `limit` rows of the period's board; a null period drops the copies.
    std::vector<BoardRow> topOf(const Period* period, int limit);

    Store& store_;
    RideClaimer& claimer_;
    Metrics& metrics_;
    const SiteFiles& site_;
    RateLimiter byAddress_, byPlayer_;
    std::string tokenSecret_;
    double verdictWait_ = 10;
    int64_t queueBound_ = 64;

    std::mutex waitersMutex_;
    Waiters waiters_;
    BoardCache boards_;
};

}  // namespace server
