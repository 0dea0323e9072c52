// `lanehop` in a browser tab: the page's command line (?autoplay gives
// --autoplay, ?frames=N gives --frames N), the page's canvas and clock, the
// save kept by the page in the browser's storage, and the platform services
// of a browser (web_services.h). No --record, --input or --screenshot here:
// those are the desktop's.
#include <cstdio>
#include <memory>
#include <string>

#include "backend/desktop/frame_input.h"
#include "backend/desktop/run_main.h"
#include "backend/desktop/web_services.h"
#include "backend/desktop/world_start.h"
#include "backend/web/page_text_input.h"
#include "backend/web/web_host.h"

namespace desktop {
namespace {

// The game's part of the page's status, as in a headless run's summary,
// and what the services show:
// "rides":N,"scores":[...],"coins":N,"best":N,"boardRows":N,"boardShown":B,"watching":B,
// "lastNotice":"TITLE","cancelAt":[X,Y] or null (the middle of the CANCEL of the video's progress
// bar, in design points, while the bar is shown), "formShown":B, "replayRider":"NAME" (the rider
// whose world ride is watched; "" for none), and "world":{"page":"mine"|"world","state":"empty"|
// "fresh"|"offline"|"kept","fetching":B,"rows":N,"names":[...]} (the WORLD page's period) once
// the board is paged
const char* flag(bool on) { return on ? "true" : "false"; }

// A JSON string of any text: quotes, backslashes and control characters escaped.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else out += char(c);
    }
    return out + "\"";
}

std::string worldJson(RideServices& services) {
    WorldScreens& screens = services.screens();
    if (!screens.pagedBoard()) return "\"world\":null";
    const world::WorldBoard& board = services.world().board(screens.period());
    const char* states[] = {"empty", "fresh", "offline", "kept"};
    std::string names;
    for (const world::WorldRow& row : board.rows) names += (names.empty() ? "" : ",") + jsonText(row.name);
    return std::string("\"world\":{\"page\":") + (screens.page() == BoardPanel::Page::World ? "\"world\"" : "\"mine\"") +
           ",\"state\":\"" + states[int(board.state)] + "\",\"fetching\":" + flag(board.fetching) +
           ",\"rows\":" + std::to_string(board.rows.size()) + ",\"names\":[" + names + "]}";
}

std::string cancelJson(const PlatformOverlay& overlay) {
    if (!overlay.progressShown()) return "\"cancelAt\":null";
    const engine::Rect cancel = overlay.cancelButton();
    char text[64];
    std::snprintf(text, sizeof text, "\"cancelAt\":[%.0f,%.0f]", (cancel.minX() + cancel.maxX()) / 2,
                  (cancel.minY() + cancel.maxY()) / 2);
    return text;
}

std::string gameStatus(const GameHooks& game, RideServices& services) {
    std::string scores;
    for (int score : game.scores()) scores += (scores.empty() ? "" : ",") + std::to_string(score);
    return "\"rides\":" + std::to_string(game.rides()) + ",\"scores\":[" + scores +
           "],\"coins\":" + std::to_string(game.coins()) + ",\"best\":" + std::to_string(game.best()) +
           ",\"boardRows\":" + std::to_string(services.board().rows().size()) +
           ",\"boardShown\":" + flag(services.overlay().boardShown()) + ",\"watching\":" + flag(services.watching()) +
           ",\"lastNotice\":\"" + services.overlay().noticeTitle() + "\"," +  // the notices' titles need no escapes
           cancelJson(services.overlay()) + ",\"formShown\":" + flag(services.overlay().formShown()) +
           ",\"replayRider\":" + jsonText(services.overlay().replayRider()) + "," + worldJson(services);
}

}  // namespace

int runWeb(const RunOptions& options, const GameHooks& game) {
    // These live on this stack for the whole life of the page: the host
    // never returns. The services and the input are made once the game has
    // launched (they belong to its engine).
    std::unique_ptr<WebServices> services;
    std::unique_ptr<FrameInput> input;
    backend::PageTextInput typing;  // the forms' fields, an input element over the canvas
    const int64_t limit = options.frames;
    backend::WebGame web;
    web.makeApp = game.createApp;
    web.makeHooks = [&] {
        services = std::make_unique<WebServices>(backend::kWebSaveFolder);
        services->setWorld(startWorld(options, backend::kWebSaveFolder));
        services->setTextInput(&typing);
        input = std::make_unique<FrameInput>(game, nullptr, nullptr, services.get(), options.autoplay,
                                             std::vector<ScreenshotRequest>{});
        engine::Runner::Hooks hooks;
        hooks.beforeFrame = [&](uint64_t frame) {
            typing.poll();  // what was typed since the last frame, before the frame's input
            input->beforeFrame(frame);
        };
        hooks.afterFrame = [&](uint64_t frame) {
            if (game.frameDone) game.frameDone();
            return limit < 0 || int64_t(frame) < limit;
        };
        return hooks;
    };
    web.gameStatus = [&] { return services ? gameStatus(game, *services) : std::string(); };
    web.escapeTaken = [&services] { return services && services->escape(); };
    web.wheelTurned = [&services](int rows) {
        if (services) services->wheel(rows);
    };
    web.waitForWholePackage = options.autoplay;
    return backend::runWebHost(std::move(web));
}

}  // namespace desktop
