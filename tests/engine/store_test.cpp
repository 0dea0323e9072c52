// The key-value store: round trips, types and defaults, a damaged file, the
// writable folder changing, and a process killed in the middle of writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/files/atomic_file.h"
#include "engine/files/file_utils.h"
#include "engine/context/engine.h"
#include "engine/store/user_default.h"
#include "tests/support/picture_files.h"
#include "tests/support/writes_fail.h"

using engine::FileUtils;
using engine::LogId;
using engine::UserDefault;
using testing_pictures::LogCapture;
using testing_pictures::TempFolder;
using testing_support::WritesFail;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class StoreTest : public ::testing::Test {
protected:
    engine::Engine engine_;  // this test's own context
    void SetUp() override { FileUtils::get().setWritablePath(folder.dir()); }
    UserDefault& store() { return UserDefault::get(); }
    TempFolder folder{"lanehop-store"};
};

TEST_F(StoreTest, ValuesSurviveAReloadFromDisk) {
    const struct { const char* key; int value; } ints[] = {
        {"KEY_COIN", 0}, {"KEY_BEST", 1234}, {"negative", -1}, {"largest", INT_MAX}, {"smallest", INT_MIN}};
    for (const auto& c : ints) store().setIntegerForKey(c.key, c.value);
    store().setBoolForKey("KEY_SOUND", true);
    store().setBoolForKey("KEY_MUSIC", false);

    store().reload();
    for (const auto& c : ints) EXPECT_EQ(store().getIntegerForKey(c.key, 77), c.value) << c.key;
    EXPECT_TRUE(store().getBoolForKey("KEY_SOUND", false));
    EXPECT_FALSE(store().getBoolForKey("KEY_MUSIC", true));

    std::string text = readFile(folder.path("save.txt"));
    EXPECT_NE(text.find("KEY_BEST = 1234\n"), std::string::npos) << text;
    EXPECT_NE(text.find("KEY_SOUND = true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("smallest = -2147483648\n"), std::string::npos) << text;
}

TEST_F(StoreTest, AKeyNeverWrittenGivesTheDefault) {
    for (int fallback : {-5, 9}) EXPECT_EQ(store().getIntegerForKey("missing", fallback), fallback);
    for (bool fallback : {false, true}) EXPECT_EQ(store().getBoolForKey("missing", fallback), fallback);
    EXPECT_FALSE(store().hasKey("missing"));
    store().setBoolForKey("flag", true);
    store().setIntegerForKey("flag", 3);  // a key may change type
    EXPECT_EQ(store().getIntegerForKey("flag", 0), 3);
    EXPECT_TRUE(store().hasKey("flag"));
}

// The file as it was before the damage was found, and what the log said.
struct DamageSeen {
    std::string kept;
    std::vector<std::string> log;
};

TEST_F(StoreTest, ADamagedFileKeepsItsGoodLinesIsKeptAsideAndLoggedOnce) {
    struct Case {
        std::string text;
        int coin;  // what KEY_COIN reads (5 is the default)
        int best;  // what KEY_BEST reads (0 is the default)
    };
    const Case damaged[] = {
        {"KEY_COIN = 12\ngarbage\n", 12, 0},
        {"KEY_COIN = 12x\nKEY_BEST = 7\n", 5, 7},
        {"= 4\n", 5, 0},
        {"KEY_COIN = 99999999999\n", 5, 0},
        {"KEY_COIN = \n", 5, 0},
        {"two words = 1\nKEY_COIN = 3\n", 3, 0},
        {std::string("KEY_BEST = 40\n\x01\x02\xff\nKEY_COIN = 8\n", 31), 8, 40},
        {std::string("KEY_BEST = 40\nKEY_\x1b[2JCOIN = 8\n"), 5, 40},      // control bytes in a key
        {std::string("KEY_COIN = 8\nKEY_BEST = 4\x00\n", 27), 8, 0},        // a NUL in a value
        {"KEY_COIN = +8\nKEY_BEST = 0x10\n", 5, 0},
    };
    for (const Case& c : damaged) {
        std::string path = folder.path("save.txt");
        std::remove((path + ".damaged").c_str());
        writeFile(path, c.text);
        LogCapture log;
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), c.coin) << c.text;
        EXPECT_EQ(store().getIntegerForKey("KEY_BEST", 0), c.best) << c.text;
        EXPECT_EQ(log.count(LogId::SaveDamaged), 1) << c.text;
        EXPECT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_EQ(readFile(path + ".damaged"), c.text);
        // The good keys are saved again at once: a kill now loses nothing.
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), c.coin) << c.text;
        EXPECT_EQ(store().getIntegerForKey("KEY_BEST", 0), c.best) << c.text;
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(StoreTest, AValueOfTheWrongTypeOrRangeIsDamageOfThatKeyOnly) {
    struct Case {
        const char* line;
        bool readAsSwitch;  // else as a number in 0..12
    };
    const Case cases[] = {
        {"KEY_COIN = true", false},
        {"KEY_COIN = 13", false},
        {"KEY_COIN = -1", false},
        {"KEY_COIN = 2147483647", false},
        {"KEY_COIN = 3", true},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path("save.txt");
        for (const char* name : {"save.txt.damaged", "save.txt.damaged.2"}) std::remove(folder.path(name).c_str());
        const std::string text = std::string("KEY_BEST = 40\n") + c.line + "\n";
        writeFile(path, text);
        store().reload();
        LogCapture log;
        if (c.readAsSwitch) EXPECT_TRUE(store().getBoolForKey("KEY_COIN", true)) << c.line;
        else EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5, 0, 12), 5) << c.line;
        EXPECT_EQ(store().getIntegerForKey("KEY_BEST", 0), 40) << c.line;
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.count(LogId::SaveDamaged), 1) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
        EXPECT_EQ(readFile(path + ".damaged"), text);
        // The damaged key is gone from the file; asking again says nothing more.
        store().flush();
        EXPECT_EQ(readFile(path), "KEY_BEST = 40\n");
        EXPECT_FALSE(store().hasKey("KEY_COIN"));
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(StoreTest, ASecondDamagedFileNeverOverwritesTheFirstKeptCopy) {
    const std::string path = folder.path("save.txt");
    const std::string texts[] = {"first damage\n", "second damage\n", "third damage\n"};
    for (const std::string& text : texts) {
        writeFile(path, text);
        store().reload();
    }
    EXPECT_EQ(readFile(path + ".damaged"), texts[0]);
    EXPECT_EQ(readFile(path + ".damaged.2"), texts[1]);
    EXPECT_EQ(readFile(path + ".damaged.3"), texts[2]);
}

// With every name for a kept copy taken (100 of them), the damaged save
// stays as it is and the session goes to a file beside it.
TEST_F(StoreTest, ADamagedSaveThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string path = folder.path("save.txt");
    writeFile(path + ".damaged", "older damage\n");
    for (int n = 2; n <= 100; ++n) writeFile(path + ".damaged." + std::to_string(n), "older damage\n");
    const std::string text = "KEY_COIN = 12\ngarbage\n";
    writeFile(path, text);
    LogCapture log;
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), 12);
    store().setIntegerForKey("KEY_COIN", 13);
    store().flush();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogId::SaveNotKeptAside), 1) << log.lines()[0];
    EXPECT_EQ(readFile(path), text);
    EXPECT_EQ(readFile(path + ".session"), "KEY_COIN = 13\n");
    EXPECT_FALSE(exists(path + ".damaged.101"));
}

// Damage found by a read after the session has saved (a switch where the
// coins belong, read only once the ride ends): the kept copy holds the
// file's bytes as they were read, not the session's.
TEST_F(StoreTest, DamageFoundAfterSavesKeepsTheFileAsItWasReadByteForByte) {
    const std::string path = folder.path("save.txt");
    const std::string texts[] = {"KEY_MONEY = true\nKEY_BEST = 40\n", "KEY_BEST=40\r\n\nKEY_MONEY   =   true\n"};
    for (const std::string& text : texts) {
        for (const char* name : {"save.txt.damaged", "save.txt.damaged.2"}) std::remove(folder.path(name).c_str());
        writeFile(path, text);
        store().reload();
        store().setIntegerForKey("KEY_SELECT", 0);
        store().setIntegerForKey("KEY_STATE", 1);
        store().flush();
        LogCapture log;
        EXPECT_EQ(store().getIntegerForKey("KEY_MONEY", 5), 5);
        EXPECT_EQ(store().getBoolForKey("KEY_BEST", true), true);  // a second damage of the same reading
        EXPECT_EQ(readFile(path + ".damaged"), text);
        EXPECT_FALSE(exists(path + ".damaged.2")) << "the reading is kept once";
        EXPECT_EQ(log.count(LogId::SaveDamaged), 2);
        store().flush();
        EXPECT_EQ(readFile(path), "KEY_SELECT = 0\nKEY_STATE = 1\n");
    }
}

// A save that cannot be read: the session goes on in save.txt.session, and
// the next session (the save still unreadable) goes on from it instead of
// writing its defaults over it. A session file that cannot be read either
// is passed over.
TEST_F(StoreTest, EachSessionBesideAnUnreadableSaveGoesOnFromTheLastOne) {
    const std::string path = folder.path("save.txt");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    store().reload();
    store().setIntegerForKey("KEY_COIN", 299);
    store().flush();
    EXPECT_EQ(readFile(path + ".session"), "KEY_COIN = 299\n");
    LogCapture log;
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 1000), 299);
    store().setIntegerForKey("KEY_BEST", 5);
    store().flush();
    EXPECT_EQ(readFile(path + ".session"), "KEY_BEST = 5\nKEY_COIN = 299\n");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("goes on from the last one"), std::string::npos) << log.lines()[0];

    std::filesystem::remove(path + ".session");
    ASSERT_EQ(mkdir((path + ".session").c_str(), 0755), 0);
    store().reload();
    store().setIntegerForKey("KEY_COIN", 12);
    store().flush();
    EXPECT_TRUE(std::filesystem::is_directory(path + ".session"));
    EXPECT_EQ(readFile(path + ".session.2"), "KEY_COIN = 12\n");
    EXPECT_EQ(store().savePath(), path + ".session.2");
}

// save.txt as a symlink (a synced copy): the saves replace the file it
// points to, and the link stays a link; a dangling one makes its target.
TEST_F(StoreTest, ASaveThatIsASymlinkIsWrittenThroughAndStaysALink) {
    TempFolder synced{"lanehop-store-synced"};
    const std::string path = folder.path("save.txt");
    struct Case {
        const char* what;
        std::string target;  // what the link holds
        std::string file;    // the file it ends at
        std::string before;  // that file's text first ("" for none)
    };
    const Case cases[] = {
        {"absolute", synced.path("save.txt"), synced.path("save.txt"), "KEY_COIN = 40\n"},
        {"relative", "real-save.txt", folder.path("real-save.txt"), "KEY_COIN = 40\n"},
        {"dangling", synced.path("new.txt"), synced.path("new.txt"), ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (!c.before.empty()) writeFile(c.file, c.before);
        ASSERT_EQ(symlink(c.target.c_str(), path.c_str()), 0);
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 0), c.before.empty() ? 0 : 40) << c.what;
        store().setIntegerForKey("KEY_COIN", 41);
        store().flush();
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what << ": the link was replaced";
        EXPECT_EQ(readFile(c.file), "KEY_COIN = 41\n") << c.what;
    }
}

TEST_F(StoreTest, AFileTooLargeToBeASaveKeepsItsFirstLinesAndIsKeptAside) {
    const std::string path = folder.path("save.txt");
    std::string text = "KEY_COIN = 12\n" + std::string(200 * 1024, 'x') + "\n";
    writeFile(path, text);
    LogCapture log;
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), 12);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogId::SaveDamaged), 1);
    EXPECT_EQ(readFile(path + ".damaged").size(), text.size());
    EXPECT_EQ(readFile(path), "KEY_COIN = 12\n");
}

// Only "no such file" is a first run. A save that is there but cannot be
// read must survive the session untouched.
TEST_F(StoreTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
    const std::string path = folder.path("save.txt");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [&] { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }, "folder"},
        {"a symlink loop", [&] { ASSERT_EQ(symlink("save.txt", path.c_str()), 0); }, "symbolic links"},
        {"no read permission",
         [&] {
             writeFile(path, "KEY_COIN = 77\n");
             chmod(path.c_str(), 0200);
         },
         "ermission"},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "no read permission" && geteuid() == 0) continue;  // root reads it anyway
        std::filesystem::remove_all(path);
        std::filesystem::remove(path + ".session");
        c.make();
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        LogCapture log;
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), 5) << c.what;
        store().setIntegerForKey("KEY_COIN", 1000);
        store().setIntegerForKey("KEY_COIN", 1001);
        store().flush();
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.count(LogId::SaveUnreadable), 1) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(readFile(path + ".session"), "KEY_COIN = 1001\n") << c.what;
        chmod(path.c_str(), 0644);
    }
}

TEST_F(StoreTest, TheWritesOfAGroupReachTheDiskTogether) {
    const std::string path = folder.path("save.txt");
    store().setIntegerForKey("KEY_COIN", 100);
    {
        UserDefault::Group purchase(store());
        store().setIntegerForKey("KEY_COIN", 40);
        {
            UserDefault::Group inner(store());
            store().setBoolForKey("KEY_UNLOCK_3", true);
        }
        store().flush();
        EXPECT_EQ(readFile(path), "KEY_COIN = 100\n") << "saved before the group ended";
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 0), 40) << "reads see the group's writes at once";
    }
    store().flush();
    EXPECT_EQ(readFile(path), "KEY_COIN = 40\nKEY_UNLOCK_3 = true\n");
}

// A planted symlink where the temporary file goes must not have its target
// written through: links planted at the names of the next writes.
TEST_F(StoreTest, ASymlinkInPlaceOfTheTemporaryFileIsNotFollowed) {
    TempFolder elsewhere{"lanehop-store-target"};
    const std::string target = elsewhere.path("victim");
    writeFile(target, "precious\n");
    const std::string path = folder.path("save.txt");
    const uint64_t next = engine::nextTemporarySerial();
    for (uint64_t serial = next; serial < next + 8; ++serial)
        ASSERT_EQ(symlink(target.c_str(), engine::temporaryPath(path, serial).c_str()), 0);
    store().setIntegerForKey("KEY_COIN", 3);
    store().flush();
    EXPECT_EQ(readFile(target), "precious\n");
    EXPECT_EQ(readFile(path), "KEY_COIN = 3\n") << "a planted name stops the save: " << readFile(path);
}

// Two writers of one save (two processes, here two engines) never share a
// temporary file, nor delete each other's: every save of both lands.
TEST_F(StoreTest, TwoWritersOfOneSaveNeverShareATemporaryFile) {
    const std::string path = folder.path("save.txt");
    EXPECT_NE(engine::temporaryPath(path, 1), engine::temporaryPath(path, 2));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        for (int i = 0; i < 300; ++i) {
            std::string error;
            failures += !engine::writeFileAtomically(path, "KEY_CHILD = " + std::to_string(i) + "\n", error);
        }
        _exit(failures == 0 ? 0 : 1);
    }
    int failures = 0;
    for (int i = 0; i < 300; ++i) {
        std::string error;
        failures += !engine::writeFileAtomically(path, "KEY_PARENT = " + std::to_string(i) + "\n", error);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer's saves failed";
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir()))
        EXPECT_EQ(entry.path().filename(), "save.txt") << "left behind";
}

// Temporary files of a process killed while writing are removed; those of
// a live one (this process) stay.
TEST_F(StoreTest, OrphanedTemporaryFilesOfAProcessGoneAreRemoved) {
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string path = folder.path("save.txt");
    const std::string orphan = path + ".tmp." + std::to_string(gone) + ".3";
    const std::string ours = engine::temporaryPath(path, 99999);
    for (const std::string& name : {orphan, ours, path + ".tmp", path + ".tmp.x.1", path + ".tmp." + std::to_string(gone) + ".3x"})
        writeFile(name, "x\n");
    EXPECT_EQ(engine::removeOrphanedTemporaries(folder.dir()), 1);
    EXPECT_FALSE(exists(orphan));
    for (const std::string& name : {ours, path + ".tmp", path + ".tmp.x.1"}) EXPECT_TRUE(exists(name)) << name;
}

// A save that fails keeps the state in memory, says so once, and lands at
// the first change after the fault is gone.
TEST_F(StoreTest, AFailedSaveIsSaidOnceAndRetriedAtTheNextChange) {
    const std::string path = folder.path("save.txt");
    store().setIntegerForKey("KEY_COIN", 1);
    store().flush();
    LogCapture log;
    {
        WritesFail full;
        for (int coins = 2; coins <= 5; ++coins) store().setIntegerForKey("KEY_COIN", coins);
        store().flush();
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogId::SaveFailed), 1);
    EXPECT_EQ(readFile(path), "KEY_COIN = 1\n");
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 0), 5);
    store().setBoolForKey("KEY_SOUND", false);
    store().flush();
    EXPECT_EQ(readFile(path), "KEY_COIN = 5\nKEY_SOUND = false\n");
    EXPECT_EQ(log.count(LogId::SavedAgain), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

// At the end a save still failing is tried once more: it lands when the
// fault is gone, and is said lost when it is not.
TEST_F(StoreTest, AtTheEndAFailedSaveIsTriedOnceMoreAndItsLossSaid) {
    for (bool faultGoes : {true, false}) {
        TempFolder other{"lanehop-store"};
        LogCapture log;
        {
            engine::Engine ending;
            FileUtils::get().setWritablePath(other.dir());
            {
                WritesFail full;
                UserDefault::get().setIntegerForKey("KEY_COIN", 7);
                UserDefault::get().flush();
            }
            std::unique_ptr<WritesFail> still = faultGoes ? nullptr : std::make_unique<WritesFail>();
            UserDefault::get().finish();
        }
        EXPECT_EQ(readFile(other.path("save.txt")), faultGoes ? "KEY_COIN = 7\n" : "") << faultGoes;
        EXPECT_EQ(log.count(LogId::SaveLost), faultGoes ? 0 : 1) << faultGoes;
    }
}

// The saves are written off the main thread: an engine that ends (the
// program quitting) has every change on the disk first, the last one of a
// burst included, and a reload reads what the changes before it left.
TEST_F(StoreTest, EveryChangeIsOnTheDiskWhenTheEngineEnds) {
    TempFolder other{"lanehop-store"};
    {
        engine::Engine ending;
        FileUtils::get().setWritablePath(other.dir());
        for (int coins = 1; coins <= 300; ++coins) UserDefault::get().setIntegerForKey("KEY_COIN", coins);
        UserDefault::get().setBoolForKey("KEY_SOUND", false);
    }
    EXPECT_EQ(readFile(other.path("save.txt")), "KEY_COIN = 300\nKEY_SOUND = false\n");
    store().setIntegerForKey("KEY_BEST", 7);
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("KEY_BEST", 0), 7);
    EXPECT_EQ(readFile(folder.path("save.txt")), "KEY_BEST = 7\n");
}

TEST_F(StoreTest, ReplacingEveryValueChecksEachLineFirst) {
    store().setIntegerForKey("KEY_COIN", 9);
    std::string error;
    EXPECT_FALSE(store().replaceAll({"KEY_BEST = 3", "KEY_MONEY = 1e9"}, error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 0), 9);
    ASSERT_TRUE(store().replaceAll({"KEY_BEST = 3", "KEY_SOUND=false"}, error)) << error;
    store().flush();
    EXPECT_EQ(readFile(folder.path("save.txt")), "KEY_BEST = 3\nKEY_SOUND = false\n");
    EXPECT_EQ(store().lines(), (std::vector<std::string>{"KEY_BEST = 3", "KEY_SOUND = false"}));
}

TEST_F(StoreTest, AMissingFileIsAFirstRunNotADamage) {
    LogCapture log;
    store().reload();
    EXPECT_TRUE(store().getBoolForKey("KEY_SOUND", true));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(exists(folder.path("save.txt.damaged")));
}

TEST_F(StoreTest, ANewWritableFolderIsReadAfresh) {
    store().setIntegerForKey("KEY_COIN", 10);
    TempFolder other{"lanehop-store"};
    FileUtils::get().setWritablePath(other.dir());
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 0), 0);
    store().setIntegerForKey("KEY_COIN", 20);
    FileUtils::get().setWritablePath(folder.dir());
    EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 0), 10);
    EXPECT_EQ(store().filePath(), folder.dir() + "/save.txt");
}

// A child process writes step after step; each step i sets "k<i mod 5>" to i
// and then "n" to i. Killed at a random moment, the file it leaves must parse
// and hold exactly the state after some whole number of sets.
void writeStepsForever() {
    UserDefault& store = UserDefault::get();
    for (int i = store.getIntegerForKey("n", 0) + 1;; ++i) {
        store.setIntegerForKey("k" + std::to_string(i % 5), i);
        store.setIntegerForKey("n", i);
    }
}

TEST_F(StoreTest, AKillDuringWritesLeavesTheOldOrTheNewState) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> killAfterMicros(500, 20000);
    int before = 0;  // the state never goes back: a truncated file would read as step 0
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeStepsForever();
            _exit(0);
        }
        // Let the child land at least one more step first, so every round
        // kills it in the middle of real writing however loaded the machine is.
        for (int waited = 0; waited < 5000; ++waited) {
            store().reload();
            if (store().getIntegerForKey("n", 0) > before) break;
            usleep(1000);
        }
        usleep(useconds_t(killAfterMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        LogCapture log;
        store().reload();
        ASSERT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0];
        int n = store().getIntegerForKey("n", 0);
        ASSERT_GE(n, before) << "round " << round;
        before = n;
        int newest = n;
        for (int r = 0; r < 5; ++r) newest = std::max(newest, store().getIntegerForKey("k" + std::to_string(r), 0));
        // Either the step's two sets both landed, or only the first.
        ASSERT_TRUE(newest == n || newest == n + 1) << "n " << n << " newest " << newest;
        for (int r = 0; r < 5; ++r) {
            int expected = newest - ((newest - r) % 5 + 5) % 5;  // the last step <= newest with that remainder
            ASSERT_EQ(store().getIntegerForKey("k" + std::to_string(r), 0), expected > 0 ? expected : 0)
                << "round " << round << " key k" << r;
        }
    }
    EXPECT_GE(store().getIntegerForKey("n", 0), 20) << "the children hardly wrote anything";
}

}  // namespace
