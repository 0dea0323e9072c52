// WebHost: the game in a browser tab -- the window runner on the page's
// canvas, turned by the page's animation frames, with SDL_mixer sound; the
// save folder and the package are laid out by the page (page/files.js).
//
// The page reads the host's status through the exported lanehop_status():
// one line of JSON,
//   {GAME...,"frames":N,"firstFrameMs":T,"turns":N,"turnsMs":T,"animating":B,
//    "waitingForFiles":B,"soundsWaiting":N,"soundsPlaying":N,"sounds":{"Jump.mp3":N,...}}
// where GAME is what WebGame::gameStatus gives; firstFrameMs is when the
// first frame ran (milliseconds since the page began to load); turns counts
// the animation frames the game was called in, turnsMs the main thread's
// milliseconds spent in them (drawing included); animating is
// false while the game is paused (a hidden page); waitingForFiles is true
// while the frames wait for the package's later parts (page/files.js: a
// touch before they are in waits with the frame loop held, as in the
// background, so the game's timings in frames are unchanged); soundsWaiting
// counts the sounds asked for whose files are still coming (the music);
// soundsPlaying counts the
// sounds playing now, not paused; sounds those started, by file.
#pragma once

#include <functional>
#include <string>

#include "engine/runner/runner.h"

namespace engine {
class Application;
}

namespace backend {

// The folders page/files.js lays out: the save (kept in the browser's
// storage), files that may be lost (the crash picture: memory only), and
// the preloaded package.
constexpr const char* kWebSaveFolder = "/save/";
constexpr const char* kWebCacheFolder = "/cache/";
constexpr const char* kWebPackageFolder = "/package";

struct WebGame {
    std::function<engine::Application*()> makeApp;  // the native entry
    // The hooks before and after every frame, asked for once the game has
    // launched.
    std::function<engine::Runner::Hooks()> makeHooks;
    std::function<std::string()> gameStatus;        // JSON members, without braces
    std::function<bool()> escapeTaken;              // Esc taken before it pauses the game
    std::function<void(int rows)> wheelTurned;      // the mouse wheel over the canvas (WindowRunner's)
    // No frame after the first until the parts of the package a touch waits
    // for are in (the bot plays from its first frames).
    bool waitForWholePackage = false;
};

// Opens the window on the page's canvas, launches the game and hands the
// loop to the browser; on success it never returns (the stack of the caller
// is kept: what it holds lives on). Returns 1, with a line on stderr, when
// the game could not start.
int runWebHost(WebGame game);

}  // namespace backend
