// WorldClient: the world service of a game with a server -- the board's
// asks, the player's name and feedback, and the rides' side: a ride token
// kept at hand (fetched in the background, never while a ride runs), and
// the rides that beat the player's best of the day sent, with backoff
// while the server cannot be reached. Requests go through a transport
// (world_transport.h); their answers are taken in by poll().
//
// What must outlive the program is kept in "world.json" in the save folder,
// written whole and atomically by the game's file writer whenever it
// changes: the name the server took, the best of the day, the token at
// hand, the unsent rides (the 20 best, each sent until the server has
// answered for it: it counts a ride once, by its replay's hash) and the
// unsent feedback. A damaged file is kept aside as "world.json.damaged",
// and the client starts afresh (one log line says so). The key pair is
// the transport's, in a file of its own. The boards as last fetched are
// kept in a file of their own (board_file.h), written the same way after
// each answer that changes them; at the start they are the pages' rows
// (Kept) until fetched again. A damaged one is passed over with one log
// line: the boards start empty.
//
// While a ride runs, poll() does nothing at all: answers wait in the
// transport, and nothing new is asked, until the ride ends.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/world/world_service.h"
#include "backend/world/world_transport.h"
#include "engine/files/file_writer.h"

namespace world {

class WorldClient : public WorldService {
public:
    using Clock = std::function<std::time_t()>;  // Unix seconds

    static constexpr size_t kMostUnsentRides = 20;
    static constexpr size_t kMostUnsentFeedback = 20;
    static constexpr int kMostBackoff = 300;  // seconds between tries, at most

    // dataDir: the save folder; its file goes through `writer`, which must
    // outlive the client. clock: the time (tests set their own).
    WorldClient(std::string dataDir, std::unique_ptr<WorldTransport> transport, engine::FileWriter& writer, Clock clock = {});
    // Gives the requests in flight a moment (kFinishMs) to be answered,
    // then keeps what is still unsent.
    ~WorldClient() override;
    static constexpr int kFinishMs = 2000;

    bool hasServer() const override { return true; }
    void poll() override;
    void fetchBoard(Period period) override;
    const WorldBoard& board(Period period) const override { return boards_[int(period)]; }
    void fetchReplay(const std::string& id) override;
    const ReplayFetch& replay() const override { return replay_; }
    bool takeReplay(std::string& text) override;
    const std::string& playerName() const override { return name_; }
    std::string suggestedName() const override;
    void setName(const std::string& name) override;
    const NameAnswer& nameAnswer() const override { return nameAnswer_; }
    void sendFeedback(const std::string& text) override;
    const FeedbackNotice& feedback() const override { return feedback_; }
    const RideToken* tokenAtHand() const override { return hasToken_ ? &token_ : nullptr; }
    void rideStarted(bool fromToken) override;
    void rideEnded(const std::string& replayText, int score, int coins, uint64_t frames) override;
    int bestOfDay() const override;

    // For tests and the summary: the rides and feedback not yet sent.
    size_t unsentRides() const { return rides_.size(); }
    size_t unsentFeedback() const { return feedbackQueue_.size(); }
    const std::string& filePath() const { return path_; }

private:
    struct Unsent {
        std::string replay;
        int score = 0, coins = 0;
        uint64_t frames = 0;
        std::time_t notBefore = 0;  // a ride cannot arrive sooner after its token than it lasts
        std::string serverId;       // answered 202: its status is asked for, not the ride sent again
        bool sending = false;
    };
    enum class Ask { Token, Board, PlayerRow, Replay, Name, Feedback, Ride, RideStatus };
    struct Asked {
        int id;
        Ask ask;
        int period;             // Board, PlayerRow
        std::string what;       // Replay: the id; Ride: the replay; Name: the name
    };

    std::time_t now() const { return clock_(); }
    long today() const { return long(now() / 86400); }
    int ask(Ask what, std::string method, std::string path, std::string body, bool sign, int period = 0,
            std::string about = {});
    void takeAnswers();
    void answered(const Asked& asked, WorldAnswer& answer);
    void tokenAnswered(const WorldAnswer& answer);
    void boardAnswered(int period, const WorldAnswer& answer);
    void playerRowAnswered(int period, const WorldAnswer& answer);
    void replayAnswered(const Asked& asked, WorldAnswer& answer);
    void nameAnswered(const WorldAnswer& answer);
    void feedbackAnswered(const WorldAnswer& answer);
    void rideAnswered(const Asked& asked, const WorldAnswer& answer, bool status);
    Unsent* unsentOf(const std::string& replay);
    void dropRide(const std::string& replay);
    void markMine(WorldBoard& board);
    void noteBest(int score);
    // The server could not be reached (or asked us to wait): the next try
    // after the backoff, doubled each time.
    void backOff(const WorldAnswer& answer);
    void startWork();
    void load();
    void save();
    void loadBoards();
    void saveBoards();

    std::string dataDir_, path_, boardPath_;
    std::unique_ptr<WorldTransport> transport_;
    engine::FileWriter& writer_;
    Clock clock_;
    int nextId_ = 1;
    std::vector<Asked> asked_;
    std::vector<WorldAnswer> answers_;  // reused: taking nothing allocates nothing

    WorldBoard boards_[kPeriods];
    ReplayFetch replay_;
    std::string name_;
    NameAnswer nameAnswer_;
    FeedbackNotice feedback_;
    int riderNumber_ = 0;

    RideToken token_;
    bool hasToken_ = false, tokenAsked_ = false;
    std::time_t tokenReceived_ = 0, tokenExpires_ = 0;
    std::time_t rideTokenReceived_ = 0;  // the token of the ride running, when it had one
    bool riding_ = false, rideFromToken_ = false;

    long day_ = 0;
    int dayBest_ = 0;
    std::vector<Unsent> rides_;  // best first
    std::vector<std::string> feedbackQueue_;
    bool feedbackSending_ = false;

    std::time_t nextTry_ = 0;
    int backoff_ = 0;
    bool dirty_ = false;
    bool boardsDirty_ = false;
};

}  // namespace world
