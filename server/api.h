// Api: the routes of /api/v1/, /healthz, /metrics and the site, installed
// on an HTTP server. It knows the Store's interface only, and the
// verifiers through their pool. Everything a request carries is hostile
// until checked: sizes first (the HTTP layer's bounds), then the
// signature, then the body.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/request_signature.h"
#include "server/site_files.h"
#include "server/store.h"
#include "server/verifier_pool.h"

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
    Api(Store& store, VerifierPool& verifiers, const SiteFiles& site);
    ~Api();
    void install(httplib::Server& http);

    // How long a ride's sender waits for its verdict before a 202.
    void setVerdictWait(double seconds) { verdictWait_ = seconds; }

private:
    // A ride being verified, or verified lately: the replay's verdict
    // (the same whatever is claimed of it), and the answer given to the
    // claims it was first sent with.
    struct Outcome {
        bool done = false;
        Verdict verdict;
        std::string claims;  // "score coins frames" of the first sender
        int status = 0;
        std::string body;    // JSON
    };
    // Each period's top rows, by the period's start, as last read.
    struct BoardCache {
        struct Top {
            std::chrono::steady_clock::time_point fetched;
            std::vector<BoardRow> rows;
        };
        std::mutex mutex;
        std::map<int64_t, Top> tops;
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
    // The answer to a ride's claims given its replay's verdict; an
    // accepted ride is kept before this returns.
    std::pair<int, std::string> judge(const Verdict& verdict, const std::string& id, const RideSubmission& ride,
                                      const std::string& player, const std::string& tokenId, int64_t received);
    void finish(const std::string& id, const Verdict& verdict, int status, const std::string& body);
    std::string acceptedBody(const StoredRide& ride);
    std::vector<BoardRow> topOf(int64_t since, int limit);

    Store& store_;
    VerifierPool& verifiers_;
    const SiteFiles& site_;
    Metrics metrics_;
    SeenSignatures seen_;
    RateLimiter byAddress_, byPlayer_;
    std::string tokenSecret_;
    double verdictWait_ = 10;

    std::mutex outcomesMutex_;
    std::condition_variable outcomeMade_;
    std::map<std::string, Outcome> outcomes_;
    std::deque<std::string> outcomeOrder_;
    BoardCache boards_;
};

}  // namespace server
