// PictureWriter: writes screen captures as PNG files on worker threads, so a
// crash's picture (about 50 ms of compression) never holds up a frame.
// Callbacks and log lines come on the thread that delivers them (the main
// thread), never on a worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

// Writes RGBA rows (from the top) as a PNG file. False, with the reason in
// `error`, when it cannot; a file cut off on the way is removed (it would
// only take room). Logs nothing, so any thread may call it.
bool writePNG(const uint8_t* rgba, int width, int height, const std::string& path, std::string& error);

// Whether a picture of `bytes` raw pixels may be written to `path`: never
// into the last room on the disk, which the save needs more (one log line
// when not). Main thread.
bool roomForPicture(const std::string& path, size_t bytes);

class PictureWriter {
public:
    PictureWriter();
    ~PictureWriter();  // waits for the writes still going; their callbacks are not called
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    void start(std::vector<uint8_t> rgba, int width, int height, std::string path, CaptureCallback done);
    // Calls the callbacks of the writes that are done (one log line for each
    // that failed); with `wait`, of all of them, waiting for those still going.
    void deliverFinished(bool wait);
    // Waits for every write and drops the callbacks (a reset engine).
    void forget();
    bool busy() const { return !jobs_.empty(); }

    // Capture buffers are kept from capture to capture: a screen's worth of
    // fresh memory costs a page fault every 4 KiB, a few milliseconds the
    // first time it is written. The first is made, and its pages touched,
    // on a worker thread (once per writer; `bytes`: a capture's size).
    void prepareBuffer(size_t bytes);
    // The buffer of a write that is done (or the prepared one), for the next
    // capture to be read into; empty when there is none.
    std::vector<uint8_t> takeBuffer();

private:
    struct Job;
    struct Preparing;
    void collectPrepared();
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<uint8_t> spare_;
    std::unique_ptr<Preparing> preparing_;
    bool prepared_ = false;
};

}  // namespace engine
