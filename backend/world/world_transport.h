// WorldTransport: how the world client's requests reach the server -- the
// desktop's libcurl on a thread of its own (curl_transport.h), the
// browser's fetch from the page (web_transport.h). The client hands it a
// request and returns; the answers come back, in any order, when the
// client takes them (once a frame, main thread). Signing is the
// transport's: it holds the player's key (a file beside the save, or the
// browser's WebCrypto key), made on first use.
#pragma once

#include <string>
#include <vector>

namespace world {

struct WorldRequest {
    int id = 0;           // the client's, handed back with the answer
    std::string method;   // "GET", "POST", "PUT"
    // Under the server's address, "/api/v1/..."; "{key}" stands for the
    // player's public key (standard base64, escaped for a path).
    std::string path;
    std::string body;     // JSON, or empty
    bool sign = false;    // a write: Lanehop-Key, -Time and -Signature
};

struct WorldAnswer {
    int id = 0;
    int status = 0;           // the HTTP status; 0: no answer (problem says why)
    std::string body;         // at most kMostAnswerBytes
    std::string problem;      // one line, when status is 0
    int retryAfter = 0;       // seconds, from a 429 or 503's Retry-After
};

// A replay is at most 256 KB; a board of 50 rows far less.
constexpr size_t kMostAnswerBytes = 512 * 1024;

class WorldTransport {
public:
    virtual ~WorldTransport() = default;
    // Main thread; returns at once.
    virtual void send(WorldRequest request) = 0;
    // Main thread: moves the answers that have arrived into `into` (which
    // it clears first); false, allocating nothing, when none has.
    virtual bool take(std::vector<WorldAnswer>& into) = 0;
    // Requests sent and not yet answered.
    virtual int inFlight() const = 0;
    // At the game's end: waits at most `ms` for the requests in flight,
    // then gives them up. Their answers can still be taken.
    virtual void finish(int ms) = 0;
};

}  // namespace world
