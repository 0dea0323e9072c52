// FrameStats: the numbers of one frame and of the last second, for the
// statistics display and the stats log, so that both (and the benchmarks
// that read the log) see the same figures.
//
// A runner calls beginFrame() when it starts a frame's work and endFrame()
// once the frame is on screen; the time in between is the main thread's
// work on that frame, the time from one beginFrame() to the next is the
// frame time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

struct FrameRecord {
    uint64_t frame = 0;
    double frameMs = 0;  // since the previous frame began
    double worstMs = 0;  // the longest frame time of the last second
    double workMs = 0;   // the main thread's work on this frame
    bool drawn = false;
    RenderStats render;  // zero when not drawn
    double residentMiB = 0;
};

class FrameStats {
public:
    void beginFrame();
    // `drawn`: the renderer's counts of this frame's picture (taken before
    // anything is drawn over it, such as the statistics display itself), or
    // null when the frame was not drawn.
    void endFrame(uint64_t frame, const RenderStats* drawn);
    const FrameRecord& last() const { return last_; }

    // One line a frame into `path` (replaced); false, with one log line, when
    // it cannot be opened.
    bool openLog(const std::string& path);
    void closeLog();
    ~FrameStats() { closeLog(); }

    // The log's first line, naming the columns.
    static const char* logHeader();
    static std::string logLine(const FrameRecord& r);

private:
    static constexpr size_t kSecond = 60;  // frames kept for "worst of the last second"
    double began_ = -1, previousBegan_ = -1;
    std::array<double, kSecond> recent_{};
    size_t next_ = 0;
    FrameRecord last_;
    std::FILE* log_ = nullptr;
};

// The process's resident memory now (Linux: /proc/self/statm; a browser:
// the WebAssembly memory's size), 0 elsewhere.
double residentMiB();

}  // namespace engine
