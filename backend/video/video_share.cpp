// VideoShare: the child process, its pipes, its end.
#include "backend/video/video_share.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "backend/video/video_encoder.h"

// Runs a separate program that turns a ride into a video, and follows it through two pipes and its
// exit status. start() spawns the child; repeated calls of poll() drain the pipes and, once both
// have ended, collect the child and settle the result. cancel() only asks the child to stop and
// moves its pid aside, so that reapStopped() can collect it later without holding up the caller.
// The free functions choose a folder and an unused name for the video, and clear away partial
// files that no process holds locked.
extern char** environ;

namespace desktop {
namespace {

bool isFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// Trailing slashes are cut from both the answer and HOME, so "/home/a/" and "/home/a" compare as
// equal. No answer, a missing folder or the home folder itself all lead to the fallback.
std::string userFolder(const char* kind, const std::string& fallback) {
    std::string command = std::string("xdg-user-dir ") + kind + " 2>/dev/null";
    std::string folder;
    if (std::FILE* answer = popen(command.c_str(), "r")) {
        char line[4096];
        if (std::fgets(line, sizeof line, answer)) folder = line;
        pclose(answer);
    }
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '/')) folder.pop_back();
    const char* home = std::getenv("HOME");
    std::string homeFolder = home ? home : "";
    while (!homeFolder.empty() && homeFolder.back() == '/') homeFolder.pop_back();
    // Without its own folder of that kind xdg-user-dir answers the home folder.
    if (!isFolder(folder) || folder == homeFolder) return withSlash(fallback);
    return withSlash(folder);
}

std::string freshFileName(const std::string& folder, const char* extension) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = withSlash(folder) + "lanehop-ride-" + stamp;
    std::string path = stem + "." + extension;
    // A video still being made exists only under its partial name, so both names must be unused. A
    // second video within the same second gets "-2" before the extension.
    for (int n = 2; access(path.c_str(), F_OK) == 0 || access((path + ".part").c_str(), F_OK) == 0; ++n)
        path = stem + "-" + std::to_string(n) + "." + extension;
    return path;
}

void removeOrphanedVideos(const std::string& folder) {
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (!entries) return;
    const std::string prefix = "lanehop-ride-", suffix = ".mp4" + VideoEncoder::partialName("");
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        // The size test comes first: it asks for at least one character between prefix and suffix
        // (13 + 9, so 23 or more in all) and keeps the subtraction below from wrapping around.
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string path = withSlash(folder) + name;
        // O_NOFOLLOW makes a symlink fail to open, and O_NONBLOCK keeps a FIFO of that name from
        // blocking here.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        // The encoder holds this lock while it writes, so getting it means that no live encoder
        // has the file. The name is removed before close() gives the lock up.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
    closedir(entries);
}

VideoShare::VideoShare(std::string program, std::string assetsDir)
    : program_(std::move(program)), assetsDir_(std::move(assetsDir)) {}

VideoShare::~VideoShare() {
    cancel();
    reapStopped(true);
}

bool VideoShare::start(const std::string& ride, const std::string& video) {
    if (working()) return false;
    // A child stopped earlier must be gone first: collecting it removes its partial file, which
    // could be the new child's if both have the same video path.
    reapStopped(true);
    video_ = video;
    progress_ = 0;
    outPending_.clear(), errPending_.clear(), lastError_.clear();
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipes' own descriptors out of the child; the copies made by dup2 as
    // 1 and 2 stay open in it.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        state_ = State::Failed;
        message_ = std::string("cannot start the video: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]), close(outPipe[1]);
        state_ = State::Failed;
        message_ = std::string("cannot start the video: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> args = {program_, "--headless", "--input", ride, "--video", video};
    if (!assetsDir_.empty()) args.insert(args.end(), {"--assets", assetsDir_});
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must be complete before this loop and
    // unchanged until the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself, so the message below is made from failed and
    // not from errno.
    int failed = posix_spawn(&child_, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With a write end left open here, read() would never report the end of the pipe and poll()
    // would never see the child finish.
    close(outPipe[1]), close(errPipe[1]);
    if (failed != 0) {
        close(outPipe[0]), close(errPipe[0]);
        child_ = -1;
        state_ = State::Failed;
        message_ = "cannot start the video: " + std::string(std::strerror(failed));
        return false;
    }
    out_ = outPipe[0], err_ = errPipe[0];
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    fcntl(err_, F_SETFL, fcntl(err_, F_GETFL) | O_NONBLOCK);
    state_ = State::Working;
    message_.clear();
    return true;
}

// Takes whole lines: "progress N M" from stdout, the last "lanehop: ..."
// line from stderr (the child's one line when it fails). Closes at its end.
void VideoShare::readPipe(int& fd, std::string& pending, bool progressLines) {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) close(fd), fd = -1;  // the child has closed it: it is ending
        break;
    }
    // An unfinished line stays in pending for the next call: "progress 60 2" followed by "40\n" is
    // read as one line and gives 60 / 240 = 0.25.
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string line = pending.substr(0, end);
        long long frame = 0, frames = 0;
        if (progressLines && std::sscanf(line.c_str(), "progress %lld %lld", &frame, &frames) == 2 && frames > 0)
            progress_ = float(double(frame) / double(frames));
        else if (!progressLines && line.rfind("lanehop: ", 0) == 0)
            lastError_ = line.substr(9);
    }
}

VideoShare::State VideoShare::poll() {
    reapStopped(false);
    if (!working()) return state_;
    readPipe(out_, outPending_, true);
    readPipe(err_, errPending_, false);
    int status = 0;
    // This wait has no WNOHANG, so it is reached only when both pipes have ended, which normally
    // means the child is exiting.
    if (out_ < 0 && err_ < 0 && waitpid(child_, &status, 0) == child_) {
        child_ = -1;
        // Success takes both a zero exit status and a file under the final name, which the encoder
        // gives only to a finished video.
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && access(video_.c_str(), F_OK) == 0;
        state_ = ok ? State::Done : State::Failed;
        message_ = ok ? video_ : lastError_.empty() ? "the video could not be made" : lastError_;
        if (!ok) std::remove(VideoEncoder::partialName(video_).c_str());
        finish();
    }
    return state_;
}

void VideoShare::cancel() {
    if (!working()) return;
    // The child's own stop: it leaves nothing behind, not even its folder.
    kill(child_, SIGTERM);
    // The video's name is kept along with the pid, since the next start() overwrites video_ while
    // the partial file may still need removing.
    stopping_ = child_, stoppingVideo_ = video_;
    child_ = -1;
    state_ = State::Cancelled;
    message_.clear();
    finish();
}

// Without wait this looks once and returns if the child still runs. With wait it allows 1000 x 10
// ms, about 10 seconds, before SIGKILL.
void VideoShare::reapStopped(bool wait) {
    if (stopping_ <= 0) return;
    // A stop takes the child a frame; its start-up, a second or so.
    constexpr int kWaits = 1000;  // of 10 ms
    int status = 0;
    pid_t ended = waitpid(stopping_, &status, WNOHANG);
    for (int i = 0; wait && ended == 0 && i < kWaits; ++i) {
        usleep(10000);
        ended = waitpid(stopping_, &status, WNOHANG);
    }
    if (ended == 0 && !wait) return;
    if (ended == 0) {
        kill(stopping_, SIGKILL);
        waitpid(stopping_, &status, 0);
    }
    // Reached only after the waiting is over, as a child still running could yet create the file.
    std::remove(VideoEncoder::partialName(stoppingVideo_).c_str());  // should it not have gone with the child
    stopping_ = -1;
}

// readPipe() sets a descriptor to -1 when it closes it, so neither is closed twice.
void VideoShare::finish() {
    if (out_ >= 0) close(out_), out_ = -1;
    if (err_ >= 0) close(err_), err_ = -1;
}

}  // namespace desktop
