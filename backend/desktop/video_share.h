// VideoShare: SHARE VIDEO on the desktop. The last ride's replay is made
// into a video by a child process (`lanehop --headless --input RIDE --video
// FILE`, see video_export.h), so the game stays responsive while it works;
// poll() follows its progress lines each frame. Cancelling, or leaving the
// game, stops the child and removes its unfinished file.
#pragma once

#include <sys/types.h>

#include <string>

namespace desktop {

class VideoShare {
public:
    enum class State { Idle, Working, Done, Failed, Cancelled };

    // program: the lanehop binary; assetsDir: the package the child uses.
    VideoShare(std::string program, std::string assetsDir);
    ~VideoShare();  // a video still being made is cancelled
    VideoShare(const VideoShare&) = delete;
    VideoShare& operator=(const VideoShare&) = delete;

    // Starts making `video` from the replay `ride`. False (with message())
    // when the child cannot be started.
    bool start(const std::string& ride, const std::string& video);
    // Reads what the child said; call once a frame. Returns the state.
    State poll();
    void cancel();

    State state() const { return state_; }
    bool working() const { return state_ == State::Working; }
    float progress() const { return progress_; }  // 0..1
    // Done: the video's path; Failed: the reason, one line.
    const std::string& message() const { return message_; }

private:
    void readPipe(int& fd, std::string& pending, bool progressLines);
    void finish();

    std::string program_, assetsDir_, video_;
    State state_ = State::Idle;
    pid_t child_ = -1;
    int out_ = -1, err_ = -1;  // the child's stdout and stderr, non-blocking
    std::string outPending_, errPending_, lastError_;
    float progress_ = 0;
    std::string message_;
};

// The user's folder of that kind (`xdg-user-dir VIDEOS`, `PICTURES`), or
// `fallback` when there is none (or it is just the home folder).
std::string userFolder(const char* kind, const std::string& fallback);
// A file name in `folder` that does not exist yet: lanehop-ride-DATE.EXT.
std::string freshFileName(const std::string& folder, const char* extension);

}  // namespace desktop
