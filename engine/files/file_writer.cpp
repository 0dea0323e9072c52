// FileWriter: one queue, one thread that empties it front first, and the
// outcomes handed back to the main thread.
#include "engine/files/file_writer.h"

#include <system_error>
#include <utility>

#include "engine/files/atomic_file.h"
#include "engine/context/engine.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

FileWriter::FileWriter() = default;

FileWriter::~FileWriter() {
    flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

FileWriter& FileWriter::get() { return Engine::current().fileWriter(); }

void FileWriter::write(std::string path, std::string text, Done done) {
    run([path = std::move(path), text = std::move(text)](std::string& error) {
            return writeFileAtomically(path, text, error);
        },
        std::move(done));
}

void FileWriter::run(Work work, Done done) {
    Job job;
    job.work = std::move(work);
    job.done = std::move(done);
    add(std::move(job));
}

void FileWriter::add(Job job) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (kThreads && !threaded_) {
        try {
            thread_ = std::thread(&FileWriter::serve, this);
            threaded_ = true;
        } catch (const std::system_error&) {
            // No thread to be had: the writes are made here and now.
        }
    }
    if (!threaded_) {
        lock.unlock();
        job.ok = job.work(job.error);
        lock.lock();
        finished_.push_back(std::move(job));
        return;
    }
    settled_.wait(lock, [this] { return queue_.size() < kMostQueued; });
    queue_.push_back(std::move(job));
    wake_.notify_one();
}

void FileWriter::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        working_ = true;
        lock.unlock();
        job.ok = job.work(job.error);
        job.work = nullptr;  // what it held (the text) goes here, off the main thread
        lock.lock();
        working_ = false;
        finished_.push_back(std::move(job));
        settled_.notify_all();
    }
}

void FileWriter::deliverFinished() {
    std::vector<Job> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_.empty()) return;
        done.swap(finished_);
    }
    // An outcome may ask for another write: the list is ours alone now.
    for (Job& job : done)
        if (job.done) job.done(job.ok, job.error);
}

void FileWriter::flush() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            settled_.wait(lock, [this] { return queue_.empty() && !working_; });
            if (finished_.empty()) return;
        }
        deliverFinished();
    }
}

bool FileWriter::idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !working_;
}

}  // namespace engine
