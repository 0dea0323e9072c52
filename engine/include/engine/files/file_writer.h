// FileWriter: the game's own files (the save, the ride's replays, the board,
// a shared picture) written off the main thread, so an fsync that takes
// tens of milliseconds on a real disk never holds up a frame.
//
// Every write is writeFileAtomically (atomic_file.h), done on one
// background thread in the order it was asked for: a file that names
// another (the board and its replays) is asked for after it, and lands
// after it. A write is handed the whole text at once, so what reaches the
// disk is the state at that moment, whatever changes after.
//
// The outcome of each comes back on the main thread, from deliverFinished()
// (the director calls it at the start of every frame) or flush(); the
// writer thread never logs nor touches the game. flush() waits for every
// write asked so far: whoever reads a file that may still be on its way
// (a store reloading, a board shown, a second process handed a replay) or
// ends the program calls it first. The writer's end flushes too.
//
// Where there are no threads (a browser build without pthreads) the writes
// are made at once, behind the same interface; the outcomes still come at
// the next deliverFinished() or flush().
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class FileWriter {
public:
    // Main thread: ok, or false with one line of why ("cannot write PATH: why").
    using Done = std::function<void(bool ok, const std::string& error)>;
    // Work on files that has to stay whole and in line with the writes (a
    // board and its replays). Runs on the writer's thread: files only, no
    // log, nothing of the game. False with the reason in error.
    using Work = std::function<bool(std::string& error)>;

    FileWriter();
    ~FileWriter();  // flush()
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    static FileWriter& get();  // the current engine's

    void write(std::string path, std::string text, Done done = {});
    void run(Work work, Done done = {});

    // The outcomes of the writes done since the last call. Main thread.
    void deliverFinished();
    // Waits for every write asked so far (and those their outcomes ask
    // for), then delivers every outcome. Main thread.
    void flush();
    // Whether every write asked is on the disk.
    bool idle();

private:
    struct Job {
        Work work;
        Done done;
        bool ok = false;
        std::string error;
    };

    void add(Job job);
    void serve();  // the writer thread

    // A burst of writes (a test that saves in a loop) waits for room rather
    // than queueing without end; a game asks a few a ride.
    static constexpr size_t kMostQueued = 256;

    std::mutex mutex_;
    std::condition_variable wake_;     // to the writer: a job, or stop
    std::condition_variable settled_;  // from the writer: a job done
    std::deque<Job> queue_;            // asked, not yet done
    std::vector<Job> finished_;        // done, outcomes not yet delivered
    bool working_ = false;             // the writer holds a job out of the queue
    bool stopping_ = false;
    bool threaded_ = false;            // the thread is running (started with the first write)
    std::thread thread_;
};

}  // namespace engine
