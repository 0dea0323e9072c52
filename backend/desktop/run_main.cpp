// The `lanehop` program's start: command line, help, version, then a mode.
#include "backend/desktop/run_main.h"

#include "backend/desktop/folders.h"
#include "backend/desktop/output_files.h"

#include <string>
#include <vector>

#ifndef LANEHOP_VERSION
// Turns the command line into one exit status: a bad line, help and version end the run early, and
// otherwise the folders and then the output files are checked before the game starts.
#define LANEHOP_VERSION "unknown"
#endif

namespace desktop {

int runMain(int argc, char** argv, const GameHooks& game) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const RunOptions& options = parsed.options;
    // Help is tested first, so with both options set the version is not printed.
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("lanehop %s\n", LANEHOP_VERSION);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    return runWeb(options, game);
#else
    std::string error;
    if (!checkFolders(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Any status but 0 stops the run and becomes the exit status as it is.
    if (int status = checkOutputFiles(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return status;
    }
    return options.headless ? runHeadless(options, game, stdout) : runWindow(options, game);
#endif
}

}  // namespace desktop
