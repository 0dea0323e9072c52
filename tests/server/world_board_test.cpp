// The board's WORLD page against a real lanehop-server on 127.0.0.1: a
// ride another device sent (ranked from the server's dice, with its
// rider's name) shows on WORLD in a headless session of the game, and
// WATCH on it fetches its replay and plays it, under the rider's name, to
// the score the server ranked. With the server gone, the next session's
// WORLD says it is offline and shows the board the first one fetched.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/run_main.h"
#include "backend/rides/ride_services.h"
#include "engine/context/platform_services.h"
#include "ride/game_scene.h"
#include "server_fixture.h"

namespace {

using engine::InputEvent;
using nlohmann::json;
using servertest::Player;
using servertest::RecordedRide;
using servertest::ServerProcess;
using servertest::TempFolder;
using Kind = engine::InputEvent::Kind;

desktop::RideServices& services() { return dynamic_cast<desktop::RideServices&>(engine::platformServices()); }

engine::Vec2 centre(const engine::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

void tap(std::vector<InputEvent>& out, engine::Vec2 at) {
    out.push_back(InputEvent::touch(Kind::TouchBegan, 0, at));
    out.push_back(InputEvent::touch(Kind::TouchEnded, 0, at));
}

// Another device's ride on the server's dice, ranked, under `name`.
RecordedRide sendRide(const ServerProcess& server, const Player& player, const std::string& name) {
    httplib::Client http = server.client();
    EXPECT_EQ(player.put(http, "/api/v1/players/me", json{{"name", name}}.dump())->status, 200);
    auto dealt = player.post(http, "/api/v1/rides/start", "");
    EXPECT_TRUE(dealt && dealt->status == 201);
    const json token = json::parse(dealt->body);
    const auto issued = std::chrono::steady_clock::now();
    RecordedRide ride = servertest::recordRide({token["random"][0], token["random"][1], token["random"][2]});
    ride.replay = servertest::withToken(ride.replay, token["token"]);
    // A token's ride cannot arrive sooner than it lasts.
    std::this_thread::sleep_until(issued + std::chrono::milliseconds(ride.frames * 1000 / 60 + 1100));
    auto sent = player.post(http, "/api/v1/rides", servertest::rideBody(ride));
    EXPECT_TRUE(sent && sent->status == 201) << (sent ? sent->body : "no answer");
    return ride;
}

TEST(WorldBoard, ARideSentShowsOnWorldAndWatchPlaysItUnderItsRidersName) {
    TempFolder folder;
    ServerProcess server(folder / "board.db");
    const RecordedRide ride = sendRide(server, Player(), "Ada Łukasz");

    // The game: the trophy opens the board, WORLD its world page (the name
    // field, offered the first time, put away), WATCH on its first row once
    // the board is in; every step waits for what the one before shows, the
    // network's answers coming in real time between the frames.
    desktop::PlaySession game;
    desktop::GameHooks hooks = desktop::hooksFor(game, [] { return static_cast<engine::Application*>(new lanehop::App()); });
    enum class Step { Trophy, World, NameForm, Rows, Watch, Watching, Done } step = Step::Trophy;
    uint64_t frame = 0;
    std::string firstName, rider;
    int firstScore = -1, watchedScore = -1;
    hooks.botInput = [&](std::vector<InputEvent>& out) {
        ++frame;
        desktop::RideServices& s = services();
        const desktop::PlatformOverlay* overlay = s.overlayIfMade();
        const desktop::BoardPanel* board = overlay ? overlay->board() : nullptr;
        const world::WorldBoard& day = s.world().board(world::Period::Day);
        switch (step) {
        case Step::Trophy:
            if (frame == 60) tap(out, {320, 45}), step = Step::World;
            break;
        case Step::World:
            if (board && board->paged()) tap(out, centre(board->box(desktop::OverlayControl::WorldPage))), step = Step::NameForm;
            break;
        case Step::NameForm:
            if (overlay && overlay->formShown()) {
                tap(out, centre(s.overlay().form()->box(desktop::OverlayControl::FormCancel)));
                step = Step::Rows;
            }
            break;
        case Step::Rows:
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the network's time, not the frames'
            if (!overlay->formShown() && day.state == world::WorldBoard::State::Fresh && !day.rows.empty()) {
                firstName = day.rows[0].name;
                firstScore = day.rows[0].score;
                step = Step::Watch;
            }
            break;
        case Step::Watch:
            if (overlay->watchButton(0).size.width > 0) tap(out, centre(overlay->watchButton(0))), step = Step::Watching;
            break;
        case Step::Watching:
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (s.watching()) {
                rider = s.overlay().replayRider();
                if (auto* ridden = dynamic_cast<lanehop::GameScene*>(engine::Director::get().getRunningScene()))
                    watchedScore = std::max(watchedScore, ridden->score);
            } else if (!rider.empty()) {
                step = Step::Done;  // back on the board
            }
            break;
        case Step::Done: break;
        }
    };
    desktop::RunOptions options;
    options.headless = true;
    options.autoplay = true;  // the hook above comes in as the bot's input
    options.frames = 4000 + int64_t(ride.frames);
    options.dataDir = folder / "data";
    options.server = "http://127.0.0.1:" + std::to_string(server.port());
    options.program = LANEHOP_BINARY;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(desktop::runHeadless(options, hooks, out), 0);
    std::fclose(out);

    EXPECT_EQ(firstName, "Ada Łukasz") << "the ride on WORLD with its rider's name";
    EXPECT_EQ(firstScore, ride.score);
    EXPECT_EQ(rider, "Ada Łukasz") << "WATCH plays it under the rider's name";
    EXPECT_EQ(watchedScore, ride.score) << "the ride the server ranked, to its score";
    EXPECT_EQ(step, Step::Done);

    // The server gone: the next session's WORLD shows the board kept.
    const int port = server.port();
    server.stop(SIGTERM);
    frame = 0;
    bool offline = false, worldAsked = false;
    std::string keptName;
    hooks.botInput = [&](std::vector<InputEvent>& out) {
        ++frame;
        desktop::RideServices& s = services();
        const desktop::PlatformOverlay* overlay = s.overlayIfMade();
        const desktop::BoardPanel* board = overlay ? overlay->board() : nullptr;
        const world::WorldBoard& day = s.world().board(world::Period::Day);
        if (frame == 60) tap(out, {320, 45});
        else if (!worldAsked && board && board->paged())
            tap(out, centre(board->box(desktop::OverlayControl::WorldPage))), worldAsked = true;
        else if (worldAsked && !offline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            offline = day.state == world::WorldBoard::State::Offline;
            if (offline && !day.rows.empty()) keptName = day.rows[0].name;
        }
    };
    options.frames = 400;
    options.server = "http://127.0.0.1:" + std::to_string(port);
    out = std::tmpfile();
    EXPECT_EQ(desktop::runHeadless(options, hooks, out), 0);
    std::fclose(out);
    EXPECT_TRUE(offline);
    EXPECT_EQ(keptName, "Ada Łukasz") << "offline, WORLD shows the board the last session fetched";
}

}  // namespace
