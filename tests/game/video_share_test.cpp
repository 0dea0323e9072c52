// SHARE VIDEO's child process: a short ride made into a video while the
// caller goes on polling, its progress followed to the end; a cancelled or
// failed video leaves no file and a failure says why in one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "backend/desktop/play_session.h"
#include "backend/rides/replay.h"
#include "backend/desktop/run_main.h"
#include "backend/video/video_share.h"
#include "tests/support/temp_folder.h"

namespace {

using desktop::VideoShare;

// A ride that starts and crashes at the first obstacle: its replay.
std::string shortRide(const TempFolder& folder) {
    // The input is one tap, pressed at 70 and released at 71 in the same place. Nothing is touched
    // after it, so the ride runs to its end unsteered.
    writeAll(folder / "session.txt", "lanehop-replay 1\n70 began 0 320 180\n71 ended 0 320 180\n");
    desktop::RunOptions options;
    options.headless = true;
    options.inputFile = folder / "session.txt";
    options.frames = 900;
    options.dataDir = folder / "data";
    desktop::PlaySession session;
    // Output of the run goes to a nameless temporary file, which disappears at fclose, so it does
    // not mix with the test's own.
    std::FILE* out = std::tmpfile();
    desktop::runHeadless(options, desktop::hooksFor(session, [] {
                             // The cast gives the lambda the base class pointer as its return
                             // type; without it the type would be deduced as lanehop::App*.
                             return static_cast<engine::Application*>(new lanehop::App());
                         }),
                         out);
    std::fclose(out);
    // The path is returned without a look at the file, and it is good only while the caller's
    // folder object lives.
    return folder / "data/last-ride.txt";
}

// The ride's first two seconds, for a quick video.
std::string firstSeconds(const std::string& ride, const std::string& to) {
    desktop::Replay replay;
    std::string error;
    // The three steps run in order and stop at the first that fails. The middle one is an
    // assignment: 120 is not zero, so its negation is false and the chain goes on to the save. At
    // 60 frames a second, 120 frames are the two seconds.
    if (!desktop::readReplay(ride, replay, error) || !(replay.endFrame = 120) || !desktop::saveReplay(to, replay, error))
        ADD_FAILURE() << error;
    return to;
}

// Polls as the game's frames would, until the child is done (or a minute).
VideoShare::State waitFor(VideoShare& share, std::vector<float>& progress) {
    // After the minute the state is still Working, so a stuck child fails the caller's check and
    // does not hang the test.
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (share.poll() == VideoShare::State::Working && std::chrono::steady_clock::now() < until) {
        // Only changes are kept: readings of 0, 0, 0.5, 0.5 leave 0, 0.5.
        if (progress.empty() || progress.back() != share.progress()) progress.push_back(share.progress());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return share.state();
}

TEST(VideoShare, MakesTheVideoAndFollowsItsProgress) {
    TempFolder folder;
    const std::string ride = firstSeconds(shortRide(folder), folder / "two-seconds.txt");
    VideoShare share(LANEHOP_BINARY, LANEHOP_PACKAGE_DIR);
    const std::string video = folder / "ride.mp4";
    ASSERT_TRUE(share.start(ride, video)) << share.message();
    EXPECT_TRUE(share.working());
    // The refused second start must also leave the first video undisturbed; the checks below still
    // expect that one to finish.
    EXPECT_FALSE(share.start(ride, folder / "other.mp4")) << "one video at a time";
    std::vector<float> progress;
    ASSERT_EQ(waitFor(share, progress), VideoShare::State::Done) << share.message();
    EXPECT_EQ(share.message(), video);
    EXPECT_GT(std::filesystem::file_size(video), 10000u);
    EXPECT_FALSE(std::filesystem::exists(video + ".part"));
    EXPECT_FLOAT_EQ(share.progress(), 1.0f);
    // Since waitFor drops repeated values, two entries mean that two different readings were seen.
    ASSERT_GE(progress.size(), 2u) << "the progress should have been seen rising";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// The child's own process id: the one child of this test process.
pid_t childOfThisProcess() {
    std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

// Whatever stops a video before its end -- CANCEL, or a SIGTERM or SIGINT
// from outside (Ctrl-C reaches the child too) -- leaves no video, no partial
// file and no folder of the child's in $TMPDIR.
TEST(VideoShare, AVideoStoppedBeforeItsEndLeavesNothing) {
    TempFolder folder;
    const std::string ride = shortRide(folder);
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string tmpdirBefore = tmpdir ? tmpdir : "";
    std::filesystem::create_directories(folder / "tmp");
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);  // the child's scratch folder goes here
    for (const char* how : {"cancel", "SIGTERM", "SIGINT"}) {
        SCOPED_TRACE(how);
        VideoShare share(LANEHOP_BINARY, LANEHOP_PACKAGE_DIR);
        const std::string video = folder / (std::string(how) + ".mp4");
        ASSERT_TRUE(share.start(ride, video)) << share.message();
        // Until the child is writing its file.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (share.poll() == VideoShare::State::Working && share.progress() == 0 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(share.working()) << "the short ride was done before it could be stopped";
        ASSERT_TRUE(std::filesystem::exists(video + ".part"));
        if (std::string(how) == "cancel") {
            share.cancel();
            EXPECT_EQ(share.state(), VideoShare::State::Cancelled);
            while (share.stopping() && std::chrono::steady_clock::now() < until) {
                share.poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_FALSE(share.stopping());
        } else {
            const pid_t child = childOfThisProcess();
            ASSERT_GT(child, 0);
            kill(child, std::string(how) == "SIGTERM" ? SIGTERM : SIGINT);
            std::vector<float> progress;
            EXPECT_EQ(waitFor(share, progress), VideoShare::State::Failed);
            EXPECT_NE(share.message().find("stopped by"), std::string::npos) << share.message();
        }
        EXPECT_FALSE(std::filesystem::exists(video));
        EXPECT_FALSE(std::filesystem::exists(video + ".part"));
        EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp")) << "the child's folder is left in $TMPDIR";
    }
    if (tmpdir) setenv("TMPDIR", tmpdirBefore.c_str(), 1);
    else unsetenv("TMPDIR");
}

// A game killed while its child made a video leaves the partial file; the
// next start removes it -- but not the file of a video still being made
// (its maker holds a lock on it), nor anything not named as ours.
TEST(VideoShare, OrphanedPartialVideosAreRemovedAndLiveOnesKept) {
    TempFolder folder;
    const std::string orphan = folder / "lanehop-ride-20270101-120000.mp4.part";
    const std::string live = folder / "lanehop-ride-20270101-120001.mp4.part";
    const std::string other = folder / "holiday.mp4.part";
    const std::string done = folder / "lanehop-ride-20270101-115959.mp4";
    for (const std::string& path : {orphan, live, other, done}) writeAll(path, "bytes\n");
    std::filesystem::create_directories(folder / "lanehop-ride-20270101-120002.mp4.part");  // a folder: not a video
    const int held = open(live.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    desktop::removeOrphanedVideos(folder.path);
    close(held);
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(done));
    EXPECT_TRUE(std::filesystem::exists(folder / "lanehop-ride-20270101-120002.mp4.part"));
}

TEST(VideoShare, AFailureSaysWhyInOneLineAndLeavesNoFile) {
    TempFolder folder;
    const std::string ride = shortRide(folder);
    // The first case has a good replay but no folder to write into; the second has a good folder
    // but names a replay that nothing here writes. The last field is a piece of the expected
    // message, not the whole of it.
    struct Case {
        const char* name;
        std::string ride, video, says;
    } cases[] = {
        {"no such folder", ride, folder / "missing/ride.mp4", "no video: cannot write " + folder / "missing/ride.mp4"},
        {"a damaged replay", folder / "session.txt.nothing", folder / "ride.mp4", "cannot read it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoShare share(LANEHOP_BINARY, LANEHOP_PACKAGE_DIR);
        // start succeeds in both cases; the failure shows only later, through poll.
        ASSERT_TRUE(share.start(c.ride, c.video));
        std::vector<float> progress;
        EXPECT_EQ(waitFor(share, progress), VideoShare::State::Failed);
        EXPECT_NE(share.message().find(c.says), std::string::npos) << share.message();
        EXPECT_EQ(share.message().find('\n'), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(c.video));
        EXPECT_FALSE(std::filesystem::exists(c.video + ".part"));
    }
}

}  // namespace
