// The native entry of the desktop game: the start-up line, the single App,
// then the desktop program (window or headless, by the command line).
#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/run_main.h"
#include "engine/base/log.h"

int main(int argc, char** argv) {
    desktop::PlaySession session;
    desktop::GameHooks hooks = desktop::hooksFor(session, [] {
        engine::logDebug("main", "Lanehop starting");
        return static_cast<engine::Application*>(new lanehop::App());
    });
    return desktop::runMain(argc, argv, hooks);
}
