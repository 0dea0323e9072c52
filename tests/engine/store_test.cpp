// The key-value store: round trips, types and defaults, a damaged file, the
// writable folder changing, and a process killed in the middle of writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/files/file_utils.h"
#include "engine/store/user_default.h"
#include "tests/support/picture_files.h"

using engine::FileUtils;
using engine::UserDefault;
using testing_pictures::LogCapture;
using testing_pictures::TempFolder;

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

TEST_F(StoreTest, AKeyOfTheOtherTypeOrNeverWrittenGivesTheDefault) {
    store().setBoolForKey("flag", true);
    store().setIntegerForKey("count", 1);
    for (int fallback : {-5, 9}) {
        EXPECT_EQ(store().getIntegerForKey("flag", fallback), fallback);
        EXPECT_EQ(store().getIntegerForKey("missing", fallback), fallback);
    }
    for (bool fallback : {false, true}) {
        EXPECT_EQ(store().getBoolForKey("count", fallback), fallback);
        EXPECT_EQ(store().getBoolForKey("missing", fallback), fallback);
    }
    store().setIntegerForKey("flag", 3);  // a key may change type
    EXPECT_EQ(store().getIntegerForKey("flag", 0), 3);
}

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
    };
    for (const Case& c : damaged) {
        std::string path = folder.path("save.txt");
        std::remove((path + ".damaged").c_str());
        writeFile(path, c.text);
        LogCapture log;
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), c.coin) << c.text;
        EXPECT_EQ(store().getIntegerForKey("KEY_BEST", 0), c.best) << c.text;
        EXPECT_EQ(log.count("save.txt"), 1) << c.text;
        EXPECT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_EQ(readFile(path + ".damaged"), c.text);
        EXPECT_FALSE(exists(path));

        store().setIntegerForKey("KEY_COIN", 6);  // the next write starts a good file again
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("KEY_COIN", 5), 6);
        EXPECT_EQ(store().getIntegerForKey("KEY_BEST", 0), c.best) << c.text;
        EXPECT_EQ(log.lines().size(), 1u);
    }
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
