// PictureWriter: one SDL thread a capture (a few a ride at most). SDL's own
// threads, not std::thread: SDL keeps per-thread data (its error text) that
// only its own threads free when they end.
#include "engine/render/picture_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace engine {

bool writePNG(const uint8_t* rgba, int width, int height, const std::string& path, std::string& error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) {
        error = IMG_GetError();
        std::remove(path.c_str());
    }
    SDL_FreeSurface(surface);
    return ok;
}

bool roomForPicture(const std::string& path, size_t bytes) {
    // A PNG of the screen is at most its raw size.
    constexpr uint64_t kRoomKeptForSaves = 4 << 20;
    if (FileUtils::get().leavesRoom(path, bytes, kRoomKeptForSaves)) return true;
    logErrorItem(LogId::DiskNearlyFull, "render",
                 "not writing \"%s\": the disk is nearly full, and the room is kept for the save", path.c_str());
    return false;
}

struct PictureWriter::Job {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string path;
    CaptureCallback done;
    SDL_Thread* thread = nullptr;
    std::atomic<bool> finished{false};
    bool ok = false;       // read after `finished`
    std::string error;

    static int run(void* data) {
        auto* job = static_cast<Job*>(data);
        job->ok = writePNG(job->rgba.data(), job->width, job->height, job->path, job->error);
        job->finished = true;
        return 0;
    }
};

struct PictureWriter::Preparing {
    size_t bytes = 0;
    std::vector<uint8_t> buffer;
    SDL_Thread* thread = nullptr;

    static int run(void* data) {
        auto* p = static_cast<Preparing*>(data);
        p->buffer.assign(p->bytes, 0);
        return 0;
    }
};

PictureWriter::PictureWriter() = default;
PictureWriter::~PictureWriter() { forget(); }

void PictureWriter::prepareBuffer(size_t bytes) {
    if (prepared_) return;
    prepared_ = true;
    auto preparing = std::make_unique<Preparing>();
    preparing->bytes = bytes;
    preparing->thread = SDL_CreateThread(&Preparing::run, "capture buffer", preparing.get());
    // No thread: the first capture makes its own buffer, as any would.
    if (preparing->thread) preparing_ = std::move(preparing);
}

void PictureWriter::collectPrepared() {
    if (!preparing_) return;
    SDL_WaitThread(preparing_->thread, nullptr);
    if (preparing_->buffer.capacity() > spare_.capacity()) spare_ = std::move(preparing_->buffer);
    preparing_.reset();
}

std::vector<uint8_t> PictureWriter::takeBuffer() {
    collectPrepared();
    return std::move(spare_);
}

void PictureWriter::start(std::vector<uint8_t> rgba, int width, int height, std::string path, CaptureCallback done) {
    auto job = std::make_unique<Job>();
    job->rgba = std::move(rgba);
    job->width = width, job->height = height;
    job->path = std::move(path);
    job->done = std::move(done);
    job->thread = SDL_CreateThread(&Job::run, "picture writer", job.get());
    if (!job->thread) Job::run(job.get());  // no thread to be had: written here and now
    jobs_.push_back(std::move(job));
}

void PictureWriter::deliverFinished(bool wait) {
    if (jobs_.empty()) return;
    std::vector<std::unique_ptr<Job>> finished;
    for (size_t i = 0; i < jobs_.size();) {
        if (wait || jobs_[i]->finished) {
            finished.push_back(std::move(jobs_[i]));
            jobs_.erase(jobs_.begin() + long(i));
        } else {
            ++i;
        }
    }
    // A callback may ask for another capture: the list is not walked any more.
    for (std::unique_ptr<Job>& job : finished) {
        if (job->thread) SDL_WaitThread(job->thread, nullptr);
        if (job->rgba.capacity() > spare_.capacity()) spare_ = std::move(job->rgba);
        if (!job->ok) logErrorItem(LogId::PictureNotWritten, "render",
                                   "cannot write \"%s\": %s", job->path.c_str(), job->error.c_str());
        if (job->done) job->done(job->ok, job->path);
    }
}

void PictureWriter::forget() {
    collectPrepared();
    for (std::unique_ptr<Job>& job : jobs_)
        if (job->thread) SDL_WaitThread(job->thread, nullptr);
    jobs_.clear();
}

}  // namespace engine
