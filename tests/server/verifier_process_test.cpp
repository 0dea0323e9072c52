// One verifier process plays ride after ride: each answer is the one a
// process of its own gives that ride, whatever came before it (a ride on
// other dice, one that could not be read, the same ride edited).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "server_fixture.h"

namespace servertest {
namespace {

// A verifier started on these rides, sent in one go.
struct Started {
    pid_t pid;
    std::string output;
};

Started verify(const TempFolder& folder, const std::vector<std::string>& rides, const std::string& name) {
    const std::string input = folder / (name + ".in"), output = folder / (name + ".out");
    {
        std::ofstream in(input, std::ios::binary);
        for (const std::string& ride : rides) in << "ride " << ride.size() << "\n" << ride;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY), out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(open("/dev/null", O_WRONLY), 2);
        execl(LANEHOP_SERVER_BINARY, LANEHOP_SERVER_BINARY, "--verifier", static_cast<char*>(nullptr));
        _exit(127);
    }
    return {pid, output};
}

// Its answer lines, one a ride, once it has ended.
std::vector<std::string> answersOf(const Started& started) {
    int status = 0;
    waitpid(started.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream out(started.output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

TEST(VerifierProcess, RidesInOneProcessAreAnsweredAsEachInItsOwn) {
    const RecordedRide a = recordRide({0, 0, 0}, {"260 began 1 160 568", "261 ended 1 160 568"});
    const RecordedRide b = recordRide({4242, 17, 31337}, {"100 began 1 480 568", "101 ended 1 480 568"});
    const std::string unreadable = "lanehop-replay 2\nride\nrandom 1 2\n10 end\n";
    const std::string edited = replaced(replaced(a.replay, "260 began 1 160 568", "200 began 1 480 568"),
                                        "261 ended 1 160 568", "201 ended 1 480 568");
    const std::vector<std::string> rides = {a.replay, unreadable, edited, b.replay, a.replay};
    TempFolder folder;
    // Each ride in a process of its own, and all of them in one, at once.
    std::vector<Started> alone;
    for (size_t i = 0; i < rides.size(); ++i) alone.push_back(verify(folder, {rides[i]}, "alone" + std::to_string(i)));
    const std::vector<std::string> together = answersOf(verify(folder, rides, "together"));
    ASSERT_EQ(together.size(), rides.size());
    for (size_t i = 0; i < rides.size(); ++i) {
        SCOPED_TRACE("ride " + std::to_string(i));
        const std::vector<std::string> own = answersOf(alone[i]);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(together[i], own[0]);
    }
    // And the answers are the game's own: the recorded figures, an error
    // for the ride that cannot be read, other figures for the edited one.
    auto figures = [](const RecordedRide& r) {
        return "figures 1 " + std::to_string(r.frames) + " " + std::to_string(r.score) + " " + std::to_string(r.coins);
    };
    EXPECT_EQ(together[0], figures(a));
    EXPECT_EQ(together[1].rfind("error ", 0), 0u) << together[1];
    EXPECT_NE(together[2], figures(a));
    EXPECT_EQ(together[3], figures(b));
    EXPECT_EQ(together[4], figures(a));
}

}  // namespace
}  // namespace servertest
