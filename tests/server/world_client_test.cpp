// The game's client of the world's board against a real lanehop-server on
// 127.0.0.1: a headless session with a server plays a ride from the
// server's dice and sends it, kept through a server's stop and sent once
// when it is back; two devices' rides ranked in score order, with their
// names and the player's own row; and servers that never answer or answer
// garbage, under which the game plays every frame it was asked to.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/run_main.h"
#include "backend/world/curl_transport.h"
#include "backend/world/world_client.h"
#include "engine/files/file_writer.h"
#include "server_fixture.h"

namespace {

using engine::InputEvent;
using nlohmann::json;
using servertest::RecordedRide;
using servertest::ServerProcess;
using servertest::TempFolder;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

json worldFile(const std::string& data) { return json::parse(readAll(data + "/world.json")); }

std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// A headless session of `frames` frames on the save in `data`, with the
// server at `server`; with `play`, the play button is tapped at frame 70
// (the ride crashes by itself). Its summary.
json session(const std::string& data, const std::string& server, int64_t frames, bool play = false, bool autoplay = false) {
    desktop::PlaySession game;
    uint64_t frame = 0;
    desktop::GameHooks hooks = desktop::hooksFor(game, [] { return static_cast<engine::Application*>(new lanehop::App()); });
    if (!autoplay)
        hooks.botInput = [&](std::vector<InputEvent>& out) {
            if (++frame == 70 && play) {
                out.push_back(InputEvent::touch(InputEvent::Kind::TouchBegan, 0, {320, 180}));
                out.push_back(InputEvent::touch(InputEvent::Kind::TouchEnded, 0, {320, 180}));
            }
        };
    desktop::RunOptions options;
    options.headless = true;
    options.autoplay = true;  // the hook above, or the bot, comes in as the bot's input
    options.frames = frames;
    options.dataDir = data;
    options.server = server;
    options.program = LANEHOP_BINARY;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(desktop::runHeadless(options, hooks, out), 0);
    std::rewind(out);
    std::string summary;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) summary.append(chunk, n);
    std::fclose(out);
    return json::parse(summary.substr(summary.find('{')));
}

// The count of one route's answers of one status in the server's metrics.
int answered(const ServerProcess& server, const std::string& route, int status) {
    auto metrics = server.client().Get("/metrics");
    if (!metrics) return -1;
    const std::string line = "lanehop_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"} ";
    const size_t at = metrics->body.find(line);
    return at == std::string::npos ? 0 : std::atoi(metrics->body.c_str() + at + line.size());
}

// A counter of the server's metrics.
int metric(const ServerProcess& server, const std::string& name) {
    auto metrics = server.client().Get("/metrics");
    if (!metrics) return -1;
    const size_t at = metrics->body.find("\n" + name + " ");
    return at == std::string::npos ? 0 : std::atoi(metrics->body.c_str() + at + name.size() + 2);
}

void sleepUntil(std::time_t when) {
    while (std::time(nullptr) < when) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(WorldClient, AHeadlessRideFromTheServersDiceIsSentOnceThroughAServerStop) {
    TempFolder folder;
    const std::string data = folder / "data";
    auto server = std::make_unique<ServerProcess>(folder / "board.db");
    const int firstPort = server->port();

    // A first session only fetches a token, and keeps it.
    session(data, address(firstPort), 30);
    json world = worldFile(data);
    ASSERT_TRUE(world.contains("token")) << world;
    const json token = world["token"];
    struct stat key {};
    ASSERT_EQ(::stat((data + "/world-key").c_str(), &key), 0) << "the key pair, made on first use beside the save";
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    EXPECT_EQ(readAll(data + "/save.txt").find("world"), std::string::npos) << "nothing of it in the game's store";

    // The next ride is made from it: its replay starts from the token's
    // random state and names the token. Nobody steers it, and it crashes
    // where the server's dice put the first obstacle in its lane: on most
    // dice before frame 600, on some past 1,100 (the session had 900
    // frames: about one ride in eighty had not ended by then).
    const json ridden = session(data, address(firstPort), 3000, true);
    ASSERT_EQ(ridden["scores"].size(), 1u) << ridden;
    const int score = ridden["scores"][0];
    world = worldFile(data);
    ASSERT_EQ(world["rides"].size(), 1u) << "a ride above the day's best waits to be sent: " << world;
    const json ride = world["rides"][0];
    EXPECT_EQ(ride["score"], score);
    const std::string random = "random " + std::to_string(int(token["random"][0])) + " " +
                               std::to_string(int(token["random"][1])) + " " + std::to_string(int(token["random"][2]));
    EXPECT_NE(ride["replay"].get<std::string>().find("\n" + random + "\ntoken " + token["token"].get<std::string>() + "\n"),
              std::string::npos)
        << ride["replay"];
    EXPECT_NE(ride["not_before"], 0) << "not sent sooner after its token than the ride lasted";

    // The server goes; a session while it is away keeps the ride.
    server->stop(SIGTERM);
    server.reset();
    sleepUntil(std::time_t(ride["not_before"].get<int64_t>()));
    session(data, address(firstPort), 30);
    EXPECT_EQ(worldFile(data)["rides"].size(), 1u) << "kept while the server cannot be reached";

    // Back (on another port): the ride is sent, ranked, and only once.
    server = std::make_unique<ServerProcess>(folder / "board.db");
    for (int tries = 0; tries < 30 && !worldFile(data)["rides"].empty(); ++tries) session(data, address(server->port()), 30);
    EXPECT_TRUE(worldFile(data)["rides"].empty());
    session(data, address(server->port()), 30);
    session(data, address(server->port()), 30);
    const json board = json::parse(server->client().Get("/api/v1/board?period=all")->body);
    ASSERT_EQ(board["rides"].size(), 1u) << board;
    EXPECT_EQ(board["rides"][0]["score"], score);
    EXPECT_EQ(board["rides"][0]["rank"], 1);
    // A session that ended before the server's answer came sends the ride
    // again (it is sent until answered for): the server counts it once.
    EXPECT_GE(answered(*server, "rides", 201), 1);
    EXPECT_EQ(metric(*server, "lanehop_rides_accepted_total"), 1) << "counted once";
    EXPECT_EQ(worldFile(data)["day_best"], score) << "the day's best from the server's answer";
}

// Polls a client until `done` or about 30 s.
void pollUntil(world::WorldClient& client, engine::FileWriter& writer, const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
        client.poll();
        writer.deliverFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST(WorldClient, TwoDevicesRidesRankInScoreOrderWithTheirNames) {
    TempFolder folder;
    ServerProcess server(folder / "board.db");
    engine::FileWriter writer;
    struct Device {
        std::string data;
        std::unique_ptr<world::WorldClient> client;
        std::vector<std::string> touches;
        RecordedRide ride;
        std::string sent;  // the replay sent
    };
    std::vector<Device> devices(2);
    devices[1].touches = {"260 began 1 160 568", "261 ended 1 160 568"};
    const char* names[] = {"Ada", "Bea"};
    for (size_t i = 0; i < devices.size(); ++i) {
        Device& d = devices[i];
        d.data = folder / ("device" + std::to_string(i));
        std::filesystem::create_directories(d.data);
        d.client = std::make_unique<world::WorldClient>(
            d.data, std::make_unique<world::CurlTransport>(address(server.port()), d.data + "/world-key"), writer);
        d.client->setName(names[i]);
        pollUntil(*d.client, writer, [&] { return d.client->tokenAtHand() && d.client->nameAnswer().state != world::NameAnswer::State::Sending; });
        ASSERT_EQ(d.client->nameAnswer().state, world::NameAnswer::State::Ok);
        EXPECT_EQ(d.client->playerName(), names[i]);
        ASSERT_NE(d.client->tokenAtHand(), nullptr);
        const world::RideToken token = *d.client->tokenAtHand();
        d.ride = servertest::recordRide(token.random, d.touches);
        d.client->rideStarted(true);
        EXPECT_EQ(d.client->tokenAtHand(), nullptr) << "a token serves one ride";
        d.sent = servertest::withToken(d.ride.replay, token.token);
        d.client->rideEnded(d.sent, d.ride.score, d.ride.coins, d.ride.frames);
        EXPECT_EQ(d.client->unsentRides(), 1u);
    }
    for (Device& d : devices) pollUntil(*d.client, writer, [&] { return d.client->unsentRides() == 0; });
    for (Device& d : devices) EXPECT_EQ(d.client->bestOfDay(), d.ride.score);

    // Best first; of equal scores the earlier ride (the first device's, sent first).
    const size_t best = devices[1].ride.score > devices[0].ride.score ? 1 : 0;
    world::WorldClient& first = *devices[0].client;
    first.fetchBoard(world::Period::Week);
    pollUntil(first, writer, [&] { return !first.board(world::Period::Week).fetching; });
    const world::WorldBoard& board = first.board(world::Period::Week);
    ASSERT_EQ(board.state, world::WorldBoard::State::Fresh) << board.problem;
    ASSERT_EQ(board.rows.size(), 2u);
    for (size_t rank = 0; rank < 2; ++rank) {
        const size_t device = rank == 0 ? best : 1 - best;
        EXPECT_EQ(board.rows[rank].rank, int(rank) + 1);
        EXPECT_EQ(board.rows[rank].name, names[device]);
        EXPECT_EQ(board.rows[rank].score, devices[device].ride.score);
        EXPECT_EQ(board.rows[rank].mine, device == 0);
    }
    ASSERT_TRUE(board.hasPlayer);
    EXPECT_EQ(board.player.rank, best == 0 ? 1 : 2);
    EXPECT_EQ(board.player.name, "Ada");
    EXPECT_NE(board.fetchedAt, 0);

    // WATCH of the other device's row: its replay, as it was sent.
    const world::WorldRow& other = board.rows[best == 0 ? 1 : 0];
    first.fetchReplay(other.id);
    pollUntil(first, writer, [&] { return first.replay().state != world::ReplayFetch::State::Fetching; });
    std::string text;
    ASSERT_TRUE(first.takeReplay(text)) << first.replay().problem;
    EXPECT_EQ(text, devices[1].sent);

    // A name taken by the other, and one against the rules.
    first.setName("bea");
    pollUntil(first, writer, [&] { return first.nameAnswer().state != world::NameAnswer::State::Sending; });
    EXPECT_EQ(first.nameAnswer().state, world::NameAnswer::State::Taken);
    first.setName("a\tb");
    pollUntil(first, writer, [&] { return first.nameAnswer().state != world::NameAnswer::State::Sending; });
    EXPECT_EQ(first.nameAnswer().state, world::NameAnswer::State::Refused);
    EXPECT_FALSE(first.nameAnswer().rule.empty());
    EXPECT_EQ(first.playerName(), "Ada");

    first.sendFeedback("the trees are lovely");
    pollUntil(first, writer, [&] { return first.feedback().state != world::FeedbackNotice::State::Sending; });
    EXPECT_EQ(first.feedback().state, world::FeedbackNotice::State::Sent);
    EXPECT_EQ(first.unsentFeedback(), 0u);
}

// A server of the test's own on 127.0.0.1: it takes every connection and
// either holds it without a word or answers it with `answer`.
class BadServer {
public:
    explicit BadServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(fd_, 16);
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~BadServer() {
        stop_ = true;
        thread_.join();
        for (int c : clients_) ::close(c);
        ::close(fd_);
    }
    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ++connections_;
            clients_.push_back(c);
            if (answer_.empty()) continue;  // held, never answered
            char request[4096];
            (void)::recv(c, request, sizeof request, 0);
            (void)::send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::shutdown(c, SHUT_WR);
        }
    }
    std::string answer_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::vector<int> clients_;
    std::thread thread_;
};

TEST(WorldClient, AServerThatNeverAnswersOrAnswersGarbageLeavesTheGamePlaying) {
    const std::string answers[] = {
        "",  // silent
        "HTTP/1.1 201 Created\r\nContent-Length: 12\r\n\r\n{\"token\": [}",
        "HTTP/1.1 201 Created\r\nContent-Length: 58\r\n\r\n{\"token\":\"x y\",\"random\":[70000,-1,\"a\"],\"expires\":\"soon\"}",
        "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n\x01\x02\xff\xfe garbage \x00\x7f garbage",
        "SSH-2.0-not-http\r\n\r\n",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.substr(0, 30));
        BadServer bad(answer);
        TempFolder folder;
        const json summary = session(folder / "data", address(bad.port()), 3000, false, true);
        EXPECT_EQ(summary["frames"], 3000) << "every frame played";
        EXPECT_GE(summary["rides"].get<int>(), 1) << "the bot rode";
        EXPECT_GE(bad.connections(), 1) << "the client did try the server";
        const json world = worldFile(folder / "data");
        EXPECT_FALSE(world.contains("token")) << "no token from such a server";
    }
}

}  // namespace
