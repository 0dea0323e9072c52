// MemoryWorld: a WorldService with a server that is the test's: every ask
// is noted, and answers only what the test says, at the next poll() (as a
// real server's answer arrives between two frames).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backend/world/world_service.h"

namespace world {

class MemoryWorld : public WorldService {
public:
    // --- what the game asked, in order ("board day", "replay ID", "name N",
    // "feedback T", "ride SCORE COINS FRAMES", "started") ---
    std::vector<std::string> asks;

    // --- the server's answers, taken in at the next poll() ---
    void answerBoard(Period period, std::vector<WorldRow> rows, const WorldRow* player, std::time_t when);
    void failBoard(Period period, const std::string& problem);
    // At once: the board an earlier run kept (as a client has it at its start).
    void keepBoard(Period period, std::vector<WorldRow> rows, std::time_t when);
    void answerReplay(const std::string& text);
    void failReplay(const std::string& problem);
    // Ok sets the name; Refused carries the rule (or Offline's problem).
    void answerName(NameAnswer::State state, const std::string& ruleOrProblem = {});
    void answerFeedback(FeedbackNotice::State state, const std::string& problem = {});
    void dealToken(const RideToken& token);
    void setBestOfDay(int score) { bestOfDay_ = score; }

    bool hasServer() const override { return true; }
    void poll() override;
    void fetchBoard(Period period) override;
    const WorldBoard& board(Period period) const override { return boards_[int(period)]; }
    void fetchReplay(const std::string& id) override;
    const ReplayFetch& replay() const override { return replay_; }
    bool takeReplay(std::string& text) override;
    const std::string& playerName() const override { return name_; }
    std::string suggestedName() const override { return "Rider-4321"; }
    void setName(const std::string& name) override;
    const NameAnswer& nameAnswer() const override { return nameAnswer_; }
    void sendFeedback(const std::string& text) override;
    const FeedbackNotice& feedback() const override { return feedback_; }
    const RideToken* tokenAtHand() const override { return hasToken_ ? &token_ : nullptr; }
    void rideStarted(bool fromToken) override;
    void rideEnded(const std::string& replayText, int score, int coins, uint64_t frames) override;
    int bestOfDay() const override { return bestOfDay_; }

    // The replays rideEnded() would have sent.
    std::vector<std::string> sent;

private:
    std::deque<std::function<void()>> answers_;
    WorldBoard boards_[kPeriods];
    ReplayFetch replay_;
    std::string name_;
    NameAnswer nameAnswer_;
    FeedbackNotice feedback_;
    RideToken token_;
    bool hasToken_ = false;
    int bestOfDay_ = 0;
};

}  // namespace world
