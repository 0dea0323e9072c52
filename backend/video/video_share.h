// VideoShare: SHARE VIDEO on the desktop. The last ride's replay is made
// into a video by a child process (`lanehop --headless --input RIDE --video
// FILE`, see video_export.h), so the game stays responsive while it works;
// poll() follows its progress lines each frame. Cancelling, or leaving the
// game, stops the child with SIGTERM: it ends after the frame it is in and
// removes its unfinished file and its own folder (a child that does not end
// in time is killed, and its file removed here).
#pragma once

#include <sys/types.h>

#include <string>

namespace desktop {

class VideoShare {
public:
    enum class State { Idle, Working, Done, Failed, Cancelled };

    // program: the lanehop binary; assetsDir: the package the child uses.
    VideoShare(std::string program, std::string assetsDir);
    ~VideoShare();  // a video still being made is cancelled, and its child waited for
    VideoShare(const VideoShare&) = delete;
    VideoShare& operator=(const VideoShare&) = delete;

    // Starts making `video` from the replay `ride`. False (with message())
    // when the child cannot be started.
    bool start(const std::string& ride, const std::string& video);
    // Reads what the child said, and hears the end of a cancelled one; call
    // once a frame. Returns the state.
    State poll();
    // Asks the child to stop; it is heard ending in poll().
    void cancel();
    // A cancelled child has not ended yet.
    bool stopping() const { return stopping_ > 0; }

    State state() const { return state_; }
    bool working() const { return state_ == State::Working; }
    float progress() const { return progress_; }  // 0..1
    // Done: the video's path; Failed: the reason, one line.
    const std::string& message() const { return message_; }

private:
    void readPipe(int& fd, std::string& pending, bool progressLines);
    void finish();
    // The cancelled child's end: heard now (wait) or only if it has come.
    void reapStopped(bool wait);

    std::string program_, assetsDir_, video_;
    State state_ = State::Idle;
    pid_t child_ = -1;
    pid_t stopping_ = -1;           // cancelled, not yet ended
    std::string stoppingVideo_;     // its video's name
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
// Removes the partial videos (lanehop-ride-*.mp4.part) in `folder` that no
// child is making: those of a game killed while it made one. A child holds
// a lock on its file while it writes (video_encoder.h), so a video being
// made, by this game or another, is passed by.
void removeOrphanedVideos(const std::string& folder);

}  // namespace desktop
