// GameHooks: what the desktop program asks of the game, beyond the engine:
// the native entry that makes the app, the autoplay bot, and the rides to
// report. (Keys need no hook: the screens listen for them.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {
class Application;
}

namespace desktop {

struct GameHooks {
    // The native entry: writes the start-up line and makes the app.
    std::function<engine::Application*()> createApp;
    // The bot's input for this frame (with --autoplay).
    std::function<void(std::vector<engine::InputEvent>&)> botInput;
    // After every frame.
    std::function<void()> frameDone;
    // Makes a new ride and fades over to it, as the play buttons do (a
    // replay that starts at a ride).
    std::function<void()> startRide;
    // For the summary at the end: rides begun, scores of the rides that
    // ended, the saved coins and best score.
    std::function<int()> rides;
    std::function<std::vector<int>()> scores;
    std::function<int()> coins;
    std::function<int()> best;
    // The session's stats line that a recording ends with (replay.h).
    std::function<std::string()> stats;
};

// The hooks of any object that has those operations (the game's session).
template <class Session>
GameHooks hooksFor(Session& session, std::function<engine::Application*()> createApp) {
    GameHooks hooks;
    hooks.createApp = std::move(createApp);
    hooks.botInput = [&session](std::vector<engine::InputEvent>& out) { session.botInput(out); };
    hooks.frameDone = [&session] { session.frameDone(); };
    hooks.startRide = [&session] { session.startRide(); };
    hooks.rides = [&session] { return session.rides(); };
    hooks.scores = [&session] { return session.scores(); };
    hooks.coins = [&session] { return session.coins(); };
    hooks.best = [&session] { return session.best(); };
    hooks.stats = [&session] { return session.stats(); };
    return hooks;
}

}  // namespace desktop
