// VerifierPool: a thread per worker process, each taking the next ride off
// the queue, writing it down the worker's pipe and waiting, with a limit,
// for the answer line.
#include "server/verifier_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/verifier_protocol.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Owns one child process and the two pipe ends the parent keeps, with pid -1 meaning there is none
// to talk to. Submitted jobs pass through a bounded queue guarded by one mutex, and the verdict
// returns through the job's callback on the serving thread. Each Worker belongs to a single thread
// and so needs no lock. A worker that gives no well-formed answer is stopped, and the next ride
// starts another.
struct VerifierPool::Worker {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    std::string pending;  // bytes read past the last answer line

    bool start(const std::vector<std::string>& command) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return false;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Once fork succeeds start returns true, even if execv then fails: the child exits with
        // 127 and the first ride finds its pipe closed.
        const pid_t child = fork();
        if (child == 0) {
            // Only calls that are safe between fork and exec.
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close_range(3, ~0U, 0);              // no socket of the server's lives on in it
            prctl(PR_SET_PDEATHSIG, SIGKILL);    // and it ends with the server
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent drops the child's ends, or its own copy of the write end would keep fromChild
        // from ever reaching its end when the child dies.
        close(in[0]);
        close(out[1]);
        if (child < 0) {
            close(in[1]);
            close(out[0]);
            return false;
        }
        pid = child;
        toChild = in[1];
        fromChild = out[0];
        pending.clear();
        return true;
    }

    void stop(bool kill) {
        // Closing the input comes before the wait: a worker left unkilled ends when its input
        // does, so waiting first would hang.
        if (toChild >= 0) close(toChild);
        if (fromChild >= 0) close(fromChild);
        toChild = fromChild = -1;
        if (pid > 0) {
            if (kill) ::kill(pid, SIGKILL);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        pid = -1;
    }

    // A pipe may take only part of a long replay at once, so the rest is sent from where the last
    // write stopped.
    bool writeAll(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(toChild, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

    // One line before the deadline; false with `timedOut` or at the pipe's end.
    bool readLine(Clock::time_point deadline, std::string& line, bool& timedOut) {
        timedOut = false;
        for (;;) {
            const size_t newline = pending.find('\n');
            if (newline != std::string::npos) {
                line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                return true;
            }
            // An unfinished line may hold 4096 bytes; beyond that the worker is given up, so
            // runaway output cannot fill memory.
            if (pending.size() > 4096) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return timedOut = true, false;
            pollfd p{fromChild, POLLIN, 0};
            const int ready = poll(&p, 1, int(left));
            if (ready < 0 && errno == EINTR) continue;
            // Back to the top, where the time left is worked out again and the timeout declared.
            if (ready == 0) continue;
            char buffer[512];
            const ssize_t n = read(fromChild, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            pending.append(buffer, size_t(n));
        }
    }
};

VerifierPool::VerifierPool(std::vector<std::string> command, int workers, size_t queueBound,
                           std::chrono::milliseconds baseTime)
    : command_(std::move(command)), bound_(queueBound), baseTime_(baseTime) {
    // A worker that dies makes its pipe's writes fail, not the server.
    signal(SIGPIPE, SIG_IGN);
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { serve(i); });
}

VerifierPool::~VerifierPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a thread about to sleep cannot miss it. Rides already being
        // replayed still finish and report; the cleared ones never get their callback.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool VerifierPool::submit(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only waiting rides count: with a bound of 10 and 4 workers, up to 14 can be held. A
        // refused job's callback is not called.
        if (queue_.size() >= bound_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

size_t VerifierPool::queued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void VerifierPool::serve(int) {
    Worker worker;
    worker.start(command_);  // ready before the first ride comes (else started then)
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so other threads can take rides meanwhile. The callback runs here
        // too, and a slow one delays this worker's next ride.
        const Verdict verdict = verify(worker, job);
        if (job.done) job.done(verdict);
    }
    worker.stop(false);
}

Verdict VerifierPool::verify(Worker& worker, const Job& job) {
    const Clock::time_point start = Clock::now();
    Verdict verdict;
    if (worker.pid < 0 && !worker.start(command_)) {
        verdict.reason = "verifier_failed";
        verdict.error = std::string("no verifier could be started: ") + std::strerror(errno);
        return verdict;
    }
    std::string line;
    bool timedOut = false;
    // The deadline counts from the start of verify, so starting a worker and sending the replay
    // use it up too: 6000 frames on a base of 20000 ms give 26 seconds.
    const bool answered = worker.writeAll("ride " + std::to_string(job.replay.size()) + "\n" + job.replay) &&
                          worker.readLine(start + baseTime_ + std::chrono::milliseconds(job.frames), line, timedOut);
    verdict.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!answered || !readFiguresLine(line, verdict.figures)) {
        // Killed and replaced at the next ride.
        worker.stop(true);
        verdict.reason = timedOut ? "verifier_timeout" : "verifier_crashed";
        verdict.error = timedOut ? "the ride's replay overran its time" : "the ride's replay stopped its verifier";
        return verdict;
    }
    // An error line is a proper answer about a bad replay, so the worker stays in use.
    if (!verdict.figures.played) {
        verdict.reason = "unreadable";
        verdict.error = verdict.figures.error;
        return verdict;
    }
    verdict.played = true;
    return verdict;
}

}  // namespace server
