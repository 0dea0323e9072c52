// runVerifier: a loop over the rides that come in.
#include "server/verifier_process.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/desktop/ride_replayer.h"
#include "engine/base/log.h"
#include "engine/render/texture_cache.h"
#include "server/ride_submission.h"
#include "server/verifier_protocol.h"

namespace server {
namespace {

bool readExactly(std::FILE* in, size_t bytes, std::string& out) {
    out.resize(bytes);
    return bytes == 0 || std::fread(out.data(), 1, bytes, in) == bytes;
}

}  // namespace

int runVerifier(const std::string& assetsDir) {
    // The game's lines of every ride would drown the server's; its errors
    // still go to stderr.
    engine::setLogSink([](engine::LogLevel level, const std::string& tag, const std::string& message) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "verifier %d: E/%s: %s\n", int(getpid()), tag.c_str(), message.c_str());
    });
    // Every ride plays on a new engine and a new game, as in a process of
    // its own; only the package's pictures, the same for every ride, are
    // decoded once for them all.
    engine::TextureCache::keepDecodedPictures(true);
    char header[64];
    while (std::fgets(header, sizeof header, stdin)) {
        unsigned long bytes = 0;
        char extra = 0;
        if (std::sscanf(header, "ride %lu%c", &bytes, &extra) != 2 || extra != '\n' || bytes > kMostRideBodyBytes)
            return 2;
        std::string text;
        if (!readExactly(stdin, bytes, text)) return 2;
        desktop::RideFigures figures;
        desktop::Replay replay;
        if (!desktop::readReplayText(text, "replay", replay, figures.error)) {
            figures.played = false;
        } else {
            desktop::PlaySession session;
            desktop::GameHooks hooks = desktop::hooksFor(session, [] {
                return static_cast<engine::Application*>(new lanehop::App());
            });
            figures = desktop::replayRide(replay, hooks, assetsDir, kMostRideFrames);
        }
        const std::string line = figuresLine(figures);
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) return 1;
    }
    return 0;
}

}  // namespace server
