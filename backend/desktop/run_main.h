// The `lanehop` program: reads the command line and runs the game in a
// window or headless (in the browser build: in the page). The game's native entry (backend/desktop/main.cpp) hands over
// here with the hooks of its session.
#pragma once

#include <cstdio>

#include "backend/desktop/command_line.h"
#include "backend/desktop/game_hooks.h"

namespace desktop {

// Exit status: 0 done, 1 the run failed (no display, a file that could not
// be written), 2 a bad command line or replay file.
int runMain(int argc, char** argv, const GameHooks& game);

// The modes, after the command line is read. The headless run prints its
// summary line of JSON to `summary`. The browser build has only the page's.
#ifdef __EMSCRIPTEN__
int runWeb(const RunOptions& options, const GameHooks& game);
#else
int runHeadless(const RunOptions& options, const GameHooks& game, std::FILE* summary);
int runWindow(const RunOptions& options, const GameHooks& game);
#endif

}  // namespace desktop
