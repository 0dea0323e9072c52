// The native entry of the browser's video worker (lanehop-video): the game
// and its session, for the calls of web_video_run.h; the worker's script
// makes the video frame by frame once this has returned.
#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/web_video_run.h"

int main() {
    static desktop::PlaySession session;
    static const desktop::GameHooks hooks = desktop::hooksFor(session, [] {
        return static_cast<engine::Application*>(new lanehop::App());
    });
    desktop::setVideoGame(hooks);
    return 0;
}
