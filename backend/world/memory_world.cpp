// MemoryWorld: the test's own server, answering when told.
#include "backend/world/memory_world.h"

#include <utility>

namespace world {

// Each answer is taken off the queue before it runs, so one that queues another is fine: the new
// one is run in this same poll, after those already waiting.
void MemoryWorld::poll() {
    while (!answers_.empty()) {
        std::function<void()> answer = std::move(answers_.front());
        answers_.pop_front();
        answer();
    }
}

// Only marks the board as being fetched; its rows and state stay until an answer is polled. The
// version goes up here too, so the start of a fetch shows as a change.
void MemoryWorld::fetchBoard(Period period) {
    asks.push_back(std::string("board ") + periodName(period));
    boards_[int(period)].fetching = true;
    ++boards_[int(period)].version;
}

void MemoryWorld::answerBoard(Period period, std::vector<WorldRow> rows, const WorldRow* player, std::time_t when) {
    const bool hasPlayer = player != nullptr;
    // Copied now, because the answer runs at a later poll(), when the caller's row may be gone.
    WorldRow playerRow = player ? *player : WorldRow{};
    answers_.push_back([this, period, rows = std::move(rows), hasPlayer, playerRow, when] {
        WorldBoard& board = boards_[int(period)];
        board.state = WorldBoard::State::Fresh;
        board.fetching = false;
        board.fetchedAt = when;
        board.rows = rows;
        board.hasPlayer = hasPlayer;
        board.player = playerRow;
        board.problem.clear();
        ++board.version;
    });
}

// Skips the queue, so the board is there before any poll(). The fetching flag is left alone.
void MemoryWorld::keepBoard(Period period, std::vector<WorldRow> rows, std::time_t when) {
    WorldBoard& board = boards_[int(period)];
    board.state = WorldBoard::State::Kept;
    board.fetchedAt = when;
    board.rows = std::move(rows);
    ++board.version;
}

// Rows and fetchedAt are not touched, so a board that had rows still has them when it goes
// offline.
void MemoryWorld::failBoard(Period period, const std::string& problem) {
    answers_.push_back([this, period, problem] {
        WorldBoard& board = boards_[int(period)];
        board.state = WorldBoard::State::Offline;
        board.fetching = false;
        board.problem = problem;
        ++board.version;
    });
}

void MemoryWorld::fetchReplay(const std::string& id) {
    asks.push_back("replay " + id);
    // The whole record is replaced, which drops an earlier text or problem, but the version is
    // carried on: starting it afresh could repeat a number already seen.
    replay_ = ReplayFetch{ReplayFetch::State::Fetching, id, {}, {}, replay_.version + 1};
}

// Applies to whatever replay is current when the poll comes; the id is not compared.
void MemoryWorld::answerReplay(const std::string& text) {
    answers_.push_back([this, text] {
        replay_.state = ReplayFetch::State::Arrived;
        replay_.text = text;
        ++replay_.version;
    });
}

void MemoryWorld::failReplay(const std::string& problem) {
    answers_.push_back([this, problem] {
        replay_.state = ReplayFetch::State::Failed;
        replay_.problem = problem;
        ++replay_.version;
    });
}

// Hands the text over once. The state then goes back to None, so a second call returns false and
// leaves `text` alone.
bool MemoryWorld::takeReplay(std::string& text) {
    if (replay_.state != ReplayFetch::State::Arrived) return false;
    text = std::move(replay_.text);
    replay_ = ReplayFetch{ReplayFetch::State::None, {}, {}, {}, replay_.version + 1};
    return true;
}

void MemoryWorld::setName(const std::string& name) {
    asks.push_back("name " + name);
    // The wanted name waits in nameAnswer_; playerName() gives the old one until an Ok is polled.
    nameAnswer_ = NameAnswer{NameAnswer::State::Sending, name, {}, {}, nameAnswer_.version + 1};
}

// The one text lands in `rule` or `problem` according to the state, and is ignored for Ok. The
// name taken on is the one in nameAnswer_ at poll time.
void MemoryWorld::answerName(NameAnswer::State state, const std::string& ruleOrProblem) {
    answers_.push_back([this, state, ruleOrProblem] {
        nameAnswer_.state = state;
        if (state == NameAnswer::State::Ok) name_ = nameAnswer_.name;
        if (state == NameAnswer::State::Refused) nameAnswer_.rule = ruleOrProblem;
        if (state == NameAnswer::State::Offline) nameAnswer_.problem = ruleOrProblem;
        ++nameAnswer_.version;
    });
}

void MemoryWorld::sendFeedback(const std::string& text) {
    asks.push_back("feedback " + text);
    feedback_ = FeedbackNotice{FeedbackNotice::State::Sending, {}, feedback_.version + 1};
}

void MemoryWorld::answerFeedback(FeedbackNotice::State state, const std::string& problem) {
    answers_.push_back([this, state, problem] {
        feedback_.state = state;
        feedback_.problem = problem;
        ++feedback_.version;
    });
}

// Takes effect at once, without a poll(). There is room for one token, so a second replaces the
// first.
void MemoryWorld::dealToken(const RideToken& token) {
    token_ = token;
    hasToken_ = true;
}

void MemoryWorld::rideStarted(bool fromToken) {
    asks.push_back(fromToken ? "started with token" : "started");
    // A ride started without the token leaves it at hand for a later one.
    if (fromToken) hasToken_ = false;
}

void MemoryWorld::rideEnded(const std::string& replayText, int score, int coins, uint64_t frames) {
    asks.push_back("ride " + std::to_string(score) + " " + std::to_string(coins) + " " + std::to_string(frames));
    // Only a score above the best counts: with a best of 120, a ride of 120 is noted in `asks` but
    // not sent, and 121 is. The best itself changes only through setBestOfDay().
    if (score > bestOfDay_) sent.push_back(replayText);
}

}  // namespace world
