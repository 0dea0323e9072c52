// CurlTransport: the desktop's way to the world's board -- libcurl on a
// thread of its own, one request at a time, in the order they were sent.
// The thread makes or loads the player's key (player_key.h) before its
// first signed request, so no frame ever touches the key's file. Every
// request has a deadline (a server that answers slowly or never holds it
// up to kRequestSeconds, never the game), follows no redirect, speaks only
// HTTP(S) and reads at most kMostAnswerBytes of an answer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend/world/player_key.h"
#include "backend/world/world_transport.h"

namespace world {

class CurlTransport : public WorldTransport {
public:
    static constexpr long kConnectSeconds = 5, kRequestSeconds = 20;

    // server: "http://host:port" (server_url.h checked it); keyFile: where
    // the player's key pair is kept.
    CurlTransport(std::string server, std::string keyFile);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void send(WorldRequest request) override;
    bool take(std::vector<WorldAnswer>& into) override;
    int inFlight() const override { return inFlight_.load(); }
    void finish(int ms) override;

private:
    void serve();
    WorldAnswer perform(void* curl, const WorldRequest& request);

    std::string server_, keyFile_;
    PlayerKey key_;  // the thread's alone
    std::string keyProblem_;
    // The server refuses a signature it has seen: the same request made
    // twice within a second (two tokens asked for) is signed with the next
    // second the second time. By a hash of the request, the time last used.
    std::unordered_map<size_t, long long> lastSigned_;
    std::mutex mutex_;
    std::condition_variable wake_, settled_;
    std::deque<WorldRequest> queue_;
    std::vector<WorldAnswer> answers_;
    std::atomic<bool> hasAnswers_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> inFlight_{0};
    std::thread thread_;
};

}  // namespace world
