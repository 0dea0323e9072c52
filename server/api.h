// Api: the routes of /api/v1/, /healthz, /metrics and the site, installed
// on an HTTP server. It knows the Store's interface only; rides go to the
// store as checks, which this server's claimer (or another server's)
// verifies. Everything a request carries is hostile
// until checked: sizes first (the HTTP layer's bounds), then the
// signature, then the body.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

    // How long a ride's sender waits for its verdict before a 202.
    void setVerdictWait(double seconds) { verdictWait_ = seconds; }
    // Rides waiting to be checked (on every server) past which a new one
    // is answered 503.
    void setQueueBound(int64_t rides) { queueBound_ = rides; }
    // The check of ride `id` was decided (by any server); "": any may have been.
    void decided(const std::string& id);

private:
    // A sender waiting for its ride's verdict.
    struct Waiter {
        bool heard = false;
    };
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
    // The check as it stands once decided, or as it was when `seconds` ran out.
    RideCheck awaitDecision(const RideCheck& check, double seconds);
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
    std::condition_variable heard_;
    std::multimap<std::string, Waiter*> waiters_;
    BoardCache boards_;
};

}  // namespace server
