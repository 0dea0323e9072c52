// FrameStats: frame and work times on the monotonic clock, the renderer's
// counts of the frame, resident memory from /proc (in a browser, the size of
// the WebAssembly memory: a page has no /proc to read).
#include "engine/runner/frame_stats.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/base/log.h"

namespace engine {
namespace {

// Times frames on a steady clock and gathers each one's figures into a record, kept as the last
// and written to the log if one is open. beginFrame() must come before endFrame(), which measures
// from the start it stored. A negative start time means no such frame has begun yet.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void FrameStats::beginFrame() {
    previousBegan_ = began_;
    began_ = nowMs();
}

void FrameStats::endFrame(uint64_t frame, const RenderStats* drawn) {
    double end = nowMs();
    FrameRecord r;
    r.frame = frame;
    r.workMs = began_ >= 0 ? end - began_ : 0;
    // Start to start, so waiting between frames counts; the first frame has no earlier start and
    // uses its work time.
    r.frameMs = previousBegan_ >= 0 ? began_ - previousBegan_ : r.workMs;
    // A ring of kSecond slots: the newest time overwrites the oldest, so a slow frame leaves
    // worstMs after kSecond more frames.
    recent_[next_++ % kSecond] = r.frameMs;
    r.worstMs = *std::max_element(recent_.begin(), recent_.end());
    r.drawn = drawn != nullptr;
    if (drawn) r.render = *drawn;
    // Reading /proc costs a few microseconds: every frame for the log, now
    // and then for the display.
    constexpr uint64_t kFramesPerMemoryRead = 30;
    r.residentMiB = log_ || frame % kFramesPerMemoryRead == 1 ? residentMiB() : last_.residentMiB;
    last_ = r;
    if (log_) std::fprintf(log_, "%s\n", logLine(r).c_str());
}

bool FrameStats::openLog(const std::string& path) {
    closeLog();
    log_ = std::fopen(path.c_str(), "w");
    if (!log_) {
        logError("stats", "cannot write the stats log \"%s\"", path.c_str());
        return false;
    }
    std::fprintf(log_, "%s\n", logHeader());
    return true;
}

void FrameStats::closeLog() {
    if (log_) std::fclose(log_);
    log_ = nullptr;
}

const char* FrameStats::logHeader() {
    return "# frame frame_ms worst_ms work_ms drawn draw_calls quads culled covered blended_screens "
           "opaque_screens resident_mib cut";
}

std::string FrameStats::logLine(const FrameRecord& r) {
    const RenderStats& s = r.render;
    double opaqueScreens = s.screenPixels > 0 ? s.pixelsOpaque / s.screenPixels : 0;
    char line[256];
    std::snprintf(line, sizeof line, "%llu %.3f %.3f %.3f %d %d %d %d %d %.3f %.3f %.1f %d",
                  (unsigned long long)r.frame, r.frameMs, r.worstMs, r.workMs, r.drawn ? 1 : 0, s.drawCalls, s.quads,
                  s.culled, s.covered, s.blendedScreens(), opaqueScreens, r.residentMiB, s.cut);
    return line;
}

double residentMiB() {
#ifdef __EMSCRIPTEN__
    return double(emscripten_get_heap_size()) / (1024.0 * 1024.0);
#else
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    char* rest = nullptr;
    std::strtoull(text, &rest, 10);  // total size; resident comes next
    unsigned long long pages = std::strtoull(rest, nullptr, 10);
    return double(pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#endif
}

}  // namespace engine
