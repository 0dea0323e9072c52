// `lanehop` in a browser tab: the page's command line (?autoplay gives
// --autoplay, ?frames=N gives --frames N), the page's canvas and clock, and
// the save kept by the page in the browser's storage. No replays, videos or
// screenshots here: those are the desktop's.
#include <string>
#include <vector>

#include "backend/desktop/run_main.h"
#include "backend/web/web_host.h"
#include "engine/runner/director.h"

namespace desktop {
namespace {

// The game's part of the page's status, as in a headless run's summary:
// "rides":N,"scores":[...],"coins":N,"best":N
std::string gameStatus(const GameHooks& game) {
    std::string scores;
    for (int score : game.scores()) scores += (scores.empty() ? "" : ",") + std::to_string(score);
    return "\"rides\":" + std::to_string(game.rides()) + ",\"scores\":[" + scores +
           "],\"coins\":" + std::to_string(game.coins()) + ",\"best\":" + std::to_string(game.best());
}

}  // namespace

int runWeb(const RunOptions& options, const GameHooks& game) {
    // These live on this stack for the whole life of the page: the host
    // never returns.
    std::vector<engine::InputEvent> botInput;  // reused every frame
    const bool autoplay = options.autoplay && game.botInput;
    const int64_t limit = options.frames;
    backend::WebGame web;
    web.makeApp = game.createApp;
    web.makeHooks = [&] {
        engine::Runner::Hooks hooks;
        hooks.beforeFrame = [&](uint64_t frame) {
            if (!autoplay) return;
            botInput.clear();
            game.botInput(botInput);
            for (const engine::InputEvent& event : botInput) engine::Director::get().getInputQueue().push(frame, event);
        };
        hooks.afterFrame = [&](uint64_t frame) {
            if (game.frameDone) game.frameDone();
            return limit < 0 || int64_t(frame) < limit;
        };
        return hooks;
    };
    web.gameStatus = [&game] { return gameStatus(game); };
    return backend::runWebHost(std::move(web));
}

}  // namespace desktop
