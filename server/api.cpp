// Api: routing, the signed writes, players, feedback, health, metrics and
// the site. The rides' routes are in api_rides.cpp, the boards' in
// api_board.cpp.
#include "server/api.h"

#include <httplib.h>

#include <chrono>

#include "server/api_answers.h"
#include "server/player_name.h"
#include "server/sql_database.h"

namespace server {
namespace {

using nlohmann::json;

// Writes per address and per player: enough for a game (a ride every few
// seconds, a name, a token, feedback) and for a family behind one address.
constexpr double kAddressRate = 20, kAddressBurst = 60;
// A quarter of the address rate, so four players behind one address can each write at their full
// rate (4 x 5 = 20) before the address limit holds them back.
constexpr double kPlayerRate = 5, kPlayerBurst = 30;
// Counted by utf8Length, not in bytes. postFeedback's refusal spells the number out, so change
// both together.
constexpr size_t kMostFeedbackCharacters = 2000;

// The steady clock does not jump when the system's time is set, which suits the rate limiters. Its
// zero point is arbitrary, so never mix these seconds with nowMs().
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Characters of UTF-8 text; -1 when it is not UTF-8.
long utf8Length(const std::string& text) {
    long count = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence's length: 0xC3 is 110xxxxx, so 2 bytes. A
        // continuation byte (10xxxxxx) in this place gives 0 and ends the count with -1.
        const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // Must come before the loop below, which would otherwise read past the end when the text
        // stops in mid-character.
        if (length == 0 || i + length > text.size()) return -1;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
        i += length;
        ++count;
    }
    return count;
}

// The JSON object of a write's body, strictly: exactly these string fields.
bool readStrings(const std::string& body, std::initializer_list<const char*> fields, json& out, std::string& error) {
    // With exceptions off, bad JSON comes back as a discarded value and becomes the caller's 400;
    // a throw would reach guarded and turn into a 500.
    out = json::parse(body, nullptr, false);
    if (out.is_discarded() || !out.is_object()) return error = "the body is not a JSON object", false;
    for (auto it = out.begin(); it != out.end(); ++it) {
        bool known = false;
        for (const char* f : fields) known = known || it.key() == f;
        if (!known) return error = "unknown field '" + it.key() + "'", false;
        if (!it->is_string()) return error = "\"" + it.key() + "\" must be a string", false;
    }
    // The loop above refused every key outside the list, so once this one passes, the object's
    // keys are exactly the fields, each holding a string.
    for (const char* f : fields)
        if (!out.contains(f)) return error = std::string("\"") + f + "\" is missing", false;
    return true;
}

// The site's own origin as the browser names it: the scheme and the Host
// the request came to.
std::string ownOrigin(const httplib::Request& req) { return "http://" + req.get_header_value("Host"); }

}  // namespace

// The token secret is read once, here. A store that throws at this point fails the construction
// itself, since guarded only covers requests.
Api::Api(Store& store, RideClaimer& claimer, Metrics& metrics, const SiteFiles& site)
    : store_(store),
      claimer_(claimer),
      metrics_(metrics),
      site_(site),
      byAddress_(kAddressRate, kAddressBurst),
      byPlayer_(kPlayerRate, kPlayerBurst),
      tokenSecret_(store.secret("ride-tokens", 32)) {}

// False means the 429 is already written into res, so the caller must return without answering
// again.
bool Api::addressAllowed(const httplib::Request& req, httplib::Response& res) {
    if (byAddress_.allow(req.remote_addr, steadySeconds())) return true;
    res.set_header("Retry-After", "1");
    answerError(res, 429, "too many requests from this address");
    return false;
}

// Every signed write starts here. Null means the refusal is already in res and the handler just
// returns. The address limit runs first, so a flood is turned away before it costs a signature
// check or a database call.
std::unique_ptr<SignatureCheck> Api::signer(const httplib::Request& req, httplib::Response& res) {
    if (!addressAllowed(req, res)) return nullptr;
    SignedRequest signedRequest{req.method, req.path, req.body, req.get_header_value("Lanehop-Key"),
                                req.get_header_value("Lanehop-Time"), req.get_header_value("Lanehop-Signature")};
    // The check is given seconds and the store milliseconds, hence the division here and the
    // multiplication of kSignatureMemory. The callback goes to the database, so a SqlError can
    // leave this call; guarded answers it with 503.
    auto check = std::make_unique<SignatureCheck>(checkSignature(
        signedRequest, nowMs() / 1000,
        [this](const std::string& signature) { return store_.firstSighting(signature, nowMs(), kSignatureMemory * 1000); }));
    if (!check->ok) {
        answerError(res, 401, check->error);
        return nullptr;
    }
    // Comes after the signature check, so a request that merely names another player's key cannot
    // use up that player's allowance.
    if (!byPlayer_.allow(check->keyText, steadySeconds())) {
        res.set_header("Retry-After", "1");
        answerError(res, 429, "too many requests from this player");
        return nullptr;
    }
    return check;
}

void Api::putName(const httplib::Request& req, httplib::Response& res) {
    auto who = signer(req, res);
    if (!who) return;
    json body;
    std::string error;
    if (!readStrings(req.body, {"name"}, body, error)) return answerError(res, 400, error);
    const std::string name = body["name"];
    std::string folded;
    if (!checkPlayerName(name, folded)) return answerJson(res, 422, {{"error", "name refused"}, {"rule", kNameRule}});
    // The store decides whether the name is taken in the same call that sets it; a separate lookup
    // here would let another request take the name in between.
    if (store_.setName(who->keyText, name, folded, nowMs()) == NameOutcome::Taken)
        return answerJson(res, 409, {{"error", "that name is taken"}, {"rule", kNameRule}});
    answerJson(res, 200, {{"key", who->keyText}, {"name", name}});
}

void Api::postFeedback(const httplib::Request& req, httplib::Response& res) {
    auto who = signer(req, res);
    if (!who) return;
    json body;
    std::string error;
    if (!readStrings(req.body, {"text"}, body, error)) return answerError(res, 400, error);
    const std::string text = body["text"];
    const long length = utf8Length(text);
    // The test for less than 1 catches both empty text (0) and broken UTF-8 (-1), and must precede
    // the cast, which would make -1 a huge number. 2000 two-byte letters pass although they are
    // 4000 bytes.
    if (length < 1 || size_t(length) > kMostFeedbackCharacters)
        return answerError(res, 422, "feedback is 1 to 2000 characters");
    store_.addFeedback(who->keyText, text, nowMs());
    answerJson(res, 201, {{"stored", true}});
}

void Api::serveSite(const httplib::Request& req, httplib::Response& res) {
    const SiteFile* file = site_.find(req.path);
    if (!file) return answerError(res, 404, "no such page");
    const bool gzip = !file->gzipped.empty() && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
    // The two encodings are different bytes and need different tags. The closing quote is cut off
    // and put back after the suffix: "abc" becomes "abc-gz", quotes included. This relies on the
    // stored tag ending in a quote.
    const std::string etag = gzip ? file->etag.substr(0, file->etag.size() - 1) + "-gz\"" : file->etag;
    res.set_header("ETag", etag);
    // An immutable file is kept for 31536000 s (365 days) without asking, so its content must not
    // change under the same path. With no-cache the browser may keep a copy but asks each time,
    // and the ETag lets a 304 answer it.
    res.set_header("Cache-Control", file->immutable ? "public, max-age=31536000, immutable" : "no-cache");
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("X-Content-Type-Options", "nosniff");
    // The page asks for it (a HEAD of itself) to know its origin is the
    // world's board; a page served as static files has no such header.
    res.set_header("Lanehop-Api", "/api/v1/");
    if (req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return;
    }
    if (gzip) res.set_header("Content-Encoding", "gzip");
    res.status = 200;
    // HEAD answers with the length and no body (the library drops it).
    res.set_content(gzip ? file->gzipped : file->bytes, file->type.c_str());
}

bool Api::guarded(const char* name, const httplib::Request& req, httplib::Response& res,
                  const std::function<bool()>& handler) {
    // Stays true when the handler throws, so the error answers below are counted too. A handler
    // that returns false has not answered yet, and its request is not counted here.
    bool answered = true;
    try {
        answered = handler();
    } catch (const SqlError& e) {
        // The database is away (restarting, a full disk): nothing was
        // kept, and the request may be sent again.
        res.set_header("Retry-After", "1");
        answerError(res, 503, "the server's database is not answering: try again shortly");
        std::fprintf(stderr, "lanehop-server: %s %s: %s\n", req.method.c_str(), name, e.what());
    } catch (const std::exception& e) {
        answerError(res, 500, "the server could not answer");
        std::fprintf(stderr, "lanehop-server: %s %s: %s\n", req.method.c_str(), name, e.what());
    }
    if (answered && !answerIsLater()) metrics_.request(name, res.status);
    return answered;
}

void Api::install(httplib::Server& http) {
    using Handler = void (Api::*)(const httplib::Request&, httplib::Response&);
    // Wraps a member function as a library handler. The name and handler are captured by value
    // because the returned lambda outlives this call; it also keeps this, so the Api must outlive
    // the server. Metrics get the fixed route name, not the path with its ride hash or player key.
    auto route = [this](const char* name, Handler handler) {
        return [this, name, handler](const httplib::Request& req, httplib::Response& res) {
            guarded(name, req, res, [&] {
                (this->*handler)(req, res);
                return true;
            });
        };
    };
    http.Put("/api/v1/players/me", route("players_me", &Api::putName));
    http.Post("/api/v1/rides/start", route("rides_start", &Api::startRide));
    http.Post("/api/v1/rides", route("rides", &Api::postRide));
    http.Get(R"(/api/v1/rides/([0-9a-f]{64})/status)", route("ride_status", &Api::rideStatus));
    http.Get(R"(/api/v1/rides/([0-9a-f]{64}))", route("ride", &Api::getRide));
    http.Get("/api/v1/board", route("board", &Api::getBoard));
    http.Get(R"(/api/v1/board/player/([A-Za-z0-9+/=]{1,64}))", route("board_player", &Api::getPlayerBoard));
    http.Post("/api/v1/feedback", route("feedback", &Api::postFeedback));
    // Does not touch the database, so it answers ok even while /metrics reports the database as
    // down.
    http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", "text/plain");
        metrics_.request("healthz", 200);
    });
    http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        // -1 stands for a database that did not answer: it is shown as 0 pending rides with
        // lanehop_database_up 0. A real count of 0 gives the same pending figure, but with 1.
        int64_t pending = -1;
        try {
            pending = store_.pendingCount();
        } catch (const SqlError&) {
        }
        std::string text = metrics_.text(size_t(std::max<int64_t>(0, pending)));
        text += "# HELP lanehop_rides_in_hand Rides this server's verifiers are replaying.\n"
                "# TYPE lanehop_rides_in_hand gauge\n"
                "lanehop_rides_in_hand " + std::to_string(claimer_.inHand()) + "\n"
                "# HELP lanehop_database_up Whether the database answered.\n"
                "# TYPE lanehop_database_up gauge\n"
                "lanehop_database_up " + std::string(pending < 0 ? "0" : "1") + "\n";
        res.set_content(text, "text/plain; version=0.0.4");
        metrics_.request("metrics", 200);
    });
    // A preflight is answered for the site's own origin only.
    http.Options(R"(/api/v1/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (origin.empty() || origin != ownOrigin(req)) {
            res.status = 403;
        } else {
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
            // Must name every header of its own that signer reads, or the browser will not send
            // the write. The Access-Control-Allow-Origin that goes with it comes from the
            // post-routing handler below.
            res.set_header("Access-Control-Allow-Headers",
                           "Content-Type, Lanehop-Key, Lanehop-Time, Lanehop-Signature");
            res.set_header("Access-Control-Max-Age", "600");
        }
        metrics_.request("preflight", res.status);
    });
    // Matches every path, and the library takes the first matching route, so a GET route added
    // after this one would never be reached. An unknown GET under /api/ also ends here, as a 404
    // from serveSite.
    http.Get(R"(/.*)", route("site", &Api::serveSite));
    http.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (!origin.empty() && origin == ownOrigin(req)) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
    });
    http.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The library's own refusals (a body too large, a bad request)
        // and routes that do not exist get a JSON error too.
        if (!res.body.empty()) return;
        const std::string why = res.status == 413 ? "the body is too large"
                                : res.status == 404 ? "no such route"
                                                    : "bad request";
        answerError(res, res.status, why);
        // Unknown paths are folded into two fixed names, so stray requests cannot add a metric
        // each: a POST to /api/v1/nothing counts as api_other, one to /x as other.
        metrics_.request(req.path.rfind("/api/", 0) == 0 ? "api_other" : "other", res.status);
    });
}

}  // namespace server
