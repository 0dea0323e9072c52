// ScratchFolder: made under the first usable temporary folder, never
// anywhere else (above all not the current folder), and removed whole
// without following a symlink out of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backend/common/scratch_folder.h"
#include "tests/support/temp_folder.h"

namespace {

using backend::ScratchFolder;
namespace fs = std::filesystem;

// Each case passes a list of parents tried in order. Where madeIn is empty, make must fail and
// explain itself in error; otherwise the folder must sit directly inside madeIn.
TEST(ScratchFolder, IsMadeInTheFirstUsableTemporaryFolderOrNowhere) {
    TempFolder root;
    writeAll(root / "a-file", "not a folder\n");
    fs::create_directories(root / "good");
    const std::string missing = root / "missing", file = root / "a-file", good = root / "good";
    struct Case {
        const char* name;
        std::vector<std::string> parents;
        std::string madeIn;  // empty: none can be made
    } cases[] = {
        {"the first", {good, missing}, good},
        {"past a missing one", {missing, good}, good},
        {"past a file", {file, good}, good},
        {"a missing one only", {missing}, ""},
        {"a missing one and a file", {missing, file}, ""},
        {"no folder at all", {}, ""},
    };
    // Taken before the first case and compared after each one, so a make that switches the working
    // folder shows up in the case that did it.
    const auto here = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        std::string error;
        const bool made = scratch.make("lanehop-test", c.parents, error);
        EXPECT_EQ(made, !c.madeIn.empty()) << error;
        if (made) {
            EXPECT_EQ(fs::path(scratch.path()).parent_path(), fs::path(c.madeIn));
            struct stat info {};
            ASSERT_EQ(stat(scratch.path().c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u) << "for this user only";
        } else {
            EXPECT_TRUE(scratch.path().empty());
            EXPECT_NE(error.find("no temporary folder"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
            // Each parent that was offered has to be named in the message; for the empty list this
            // loop checks nothing.
            for (const std::string& parent : c.parents) EXPECT_NE(error.find(parent), std::string::npos) << error;
        }
        EXPECT_EQ(fs::current_path(), here);
    }
    // A missing parent is to be skipped, not created, so it must still be absent after four cases
    // have offered it.
    EXPECT_FALSE(fs::exists(missing));
}

TEST(ScratchFolder, GoesWithEverythingInItButNotWhatALinkPointsAt) {
    TempFolder root;
    fs::create_directories(root / "outside");
    writeAll(root / "outside/kept.txt", "the player's\n");
    // Declared outside the block because the checks need the path after scratch has been
    // destroyed.
    std::string path;
    {
        ScratchFolder scratch;
        std::string error;
        ASSERT_TRUE(scratch.make("lanehop-test", {root.path}, error)) << error;
        path = scratch.path();
        fs::create_directories(path + "/deep/er");
        writeAll(path + "/deep/er/save.txt", "KEY_MONEY = 5\n");
        // A removal that followed this link would delete kept.txt, which the last check reads
        // back.
        fs::create_directory_symlink(root / "outside", path + "/link");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(readAll(root / "outside/kept.txt"), "the player's\n");
}

TEST(ScratchFolder, TakesTmpdirFirstThenTheSystemsFolders) {
    const char* before = std::getenv("TMPDIR");
    // A later setenv may invalidate the pointer from getenv, so the value is copied; the pointer
    // itself then only tells an unset variable from an empty one.
    const std::string kept = before ? before : "";
    setenv("TMPDIR", "/somewhere", 1);
    EXPECT_EQ(ScratchFolder::temporaryFolders(), (std::vector<std::string>{"/somewhere", "/tmp", "/var/tmp"}));
    // An empty TMPDIR counts as unset: it must not put an empty path in the list.
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(ScratchFolder::temporaryFolders(), (std::vector<std::string>{"/tmp", "/var/tmp"}));
    if (before) setenv("TMPDIR", kept.c_str(), 1);
    else unsetenv("TMPDIR");
}

}  // namespace
