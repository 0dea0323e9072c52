// The file writer: writes land in the order asked, all of them by a flush
// or the writer's end, and each outcome (a failure with its reason) comes
// back on the thread that delivers it, never on the writer's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/file_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::FileWriter;

// Outcomes as they are delivered: which write, whether it worked, on which thread.
struct Outcomes {
    std::vector<std::string> names;
    std::vector<bool> ok;
    std::vector<std::string> errors;
    std::vector<std::thread::id> threads;
    FileWriter::Done of(const std::string& name) {
        return [this, name](bool written, const std::string& error) {
            names.push_back(name);
            ok.push_back(written);
            errors.push_back(error);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

TEST(FileWriter, WritesLandInTheOrderAskedAndTheirOutcomesComeInThatOrder) {
    TempFolder folder;
    FileWriter writer;
    Outcomes outcomes;
    // The same file again and again: the last asked is what stays. Between
    // the writes, work that sees the file as the writes before it left it.
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        writer.write(folder / "a.txt", std::to_string(i) + "\n", outcomes.of("a" + std::to_string(i)));
        writer.run([&seen, path = folder / "a.txt"](std::string&) {
            seen.push_back(readAll(path));
            return true;
        });
    }
    writer.flush();
    EXPECT_EQ(readAll(folder / "a.txt"), "39\n");
    ASSERT_EQ(seen.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[size_t(i)], std::to_string(i) + "\n");
    ASSERT_EQ(outcomes.names.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(outcomes.names[size_t(i)], "a" + std::to_string(i));
        EXPECT_TRUE(outcomes.ok[size_t(i)]) << outcomes.errors[size_t(i)];
        EXPECT_EQ(outcomes.threads[size_t(i)], std::this_thread::get_id()) << "an outcome on the writer's thread";
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
}

TEST(FileWriter, OutcomesWaitForTheMainThreadToAskForThem) {
    TempFolder folder;
    FileWriter writer;
    Outcomes outcomes;
    writer.write(folder / "b.txt", "b\n", outcomes.of("b"));
    EXPECT_TRUE(outcomes.names.empty()) << "an outcome delivered inside write()";
    for (int waited = 0; waited < 5000 && !writer.idle(); ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(writer.idle());
    EXPECT_EQ(readAll(folder / "b.txt"), "b\n") << "written without a flush";
    EXPECT_TRUE(outcomes.names.empty()) << "an outcome delivered by no one";
    writer.deliverFinished();
    EXPECT_EQ(outcomes.names, std::vector<std::string>{"b"});
    writer.deliverFinished();
    EXPECT_EQ(outcomes.names.size(), 1u) << "an outcome delivered twice";
}

// The end of the writer is a flush: a burst of writes, more than it queues
// at once, all reach the disk and every outcome is heard.
TEST(FileWriter, EveryWriteAskedIsOnTheDiskAtTheWritersEnd) {
    TempFolder folder;
    Outcomes outcomes;
    constexpr int kFiles = 300;  // more than the writer queues at once
    {
        FileWriter writer;
        for (int i = 0; i < kFiles; ++i)
            writer.write(folder / ("f" + std::to_string(i)), std::to_string(i * 7), outcomes.of(std::to_string(i)));
    }
    ASSERT_EQ(outcomes.names.size(), size_t(kFiles));
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(readAll(folder / ("f" + std::to_string(i))), std::to_string(i * 7)) << i;
        ASSERT_EQ(outcomes.names[size_t(i)], std::to_string(i));
    }
}

struct FailingCase {
    const char* name;
    std::string (*make)(const TempFolder& folder);  // the path whose write fails
    const char* why;
};

const FailingCase kFailing[] = {
    {"no such folder", [](const TempFolder& f) { return f / "gone/save.txt"; }, "No such file or directory"},
    {"a file in the folder's place",
     [](const TempFolder& f) {
         std::ofstream(f / "plain") << "x";
         return f / "plain/save.txt";
     },
     "Not a directory"},
    {"a folder in the file's place",
     [](const TempFolder& f) {
         mkdir((f / "save.txt").c_str(), 0755);
         return f / "save.txt";
     },
     "Is a directory"},
};

TEST(FileWriter, AFailingWriteIsReportedAndTheWritesAfterItGoOn) {
    for (const FailingCase& c : kFailing) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FileWriter writer;
        Outcomes outcomes;
        const std::string path = c.make(folder);
        writer.write(path, "lost\n", outcomes.of("failing"));
        writer.write(folder / "after.txt", "after\n", outcomes.of("after"));
        writer.flush();
        ASSERT_EQ(outcomes.names, (std::vector<std::string>{"failing", "after"}));
        EXPECT_FALSE(outcomes.ok[0]);
        EXPECT_EQ(outcomes.errors[0].rfind("cannot write " + path + ": ", 0), 0u) << outcomes.errors[0];
        EXPECT_NE(outcomes.errors[0].find(c.why), std::string::npos) << outcomes.errors[0];
        EXPECT_TRUE(outcomes.ok[1]) << outcomes.errors[1];
        EXPECT_EQ(readAll(folder / "after.txt"), "after\n");
    }
}

// An outcome that asks for another write: the flush waits for that one too.
TEST(FileWriter, AFlushWaitsForTheWritesItsOutcomesAskFor) {
    TempFolder folder;
    FileWriter writer;
    std::vector<std::string> heard;
    writer.write(folder / "first.txt", "1", [&](bool ok, const std::string&) {
        heard.push_back(ok ? "first" : "first failed");
        writer.write(folder / "second.txt", readAll(folder / "first.txt") + "2", [&](bool again, const std::string&) {
            heard.push_back(again ? "second" : "second failed");
        });
    });
    writer.flush();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(readAll(folder / "second.txt"), "12");
    EXPECT_TRUE(writer.idle());
}

// Work runs on the writer's thread, never on the one that asked, so it
// never holds up a frame.
TEST(FileWriter, WorkRunsOffTheThreadThatAsked) {
    FileWriter writer;
    std::atomic<bool> offMain{false};
    const std::thread::id main = std::this_thread::get_id();
    bool failed = false;
    std::string reason;
    writer.run(
        [&](std::string& error) {
            offMain = std::this_thread::get_id() != main;
            error = "said so";
            return false;
        },
        [&](bool ok, const std::string& error) {
            failed = !ok;
            reason = error;
        });
    writer.flush();
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(failed);
    EXPECT_EQ(reason, "said so");
}

}  // namespace
