// WorldService: the game's side of the world's board (lanehop-server), as
// the platform offers it to the board's WORLD page, WATCH of world rides,
// names and the results screen's FEEDBACK form, and to the ride hooks that
// deal a ride the server's dice and send the rides worth sending.
//
// Every call comes from the main thread and returns at once: nothing here
// waits for the network. What is asked goes to a thread of its own (the
// desktop's) or to the page's fetch (the browser's); its answer is taken in
// by poll(), once a frame, and then read from the copies below. A copy's
// `version` changes whenever anything in it does, so a page redraws only
// then. poll() allocates nothing when nothing has arrived (a ride's steady
// state).
//
// Without a server (none set: the desktop's default) every ask is answered
// at once with Offline and nothing is ever sent; the rides' random source is
// left alone.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace world {

enum class Period { Day, Week, All };
constexpr int kPeriods = 3;
// "day", "week", "all": the server's names.
const char* periodName(Period period);

// One row of a world board.
struct WorldRow {
    int rank = 0;
    std::string name;
    int score = 0;
    int vehicle = 0;     // a vehicle type code of the catalogue
    std::string date;    // as the server gives it, "YYYY-MM-DDTHH:MM:SSZ"
    std::string id;      // the ride's id: fetchReplay(id) WATCHes it
    bool mine = false;   // the player's own ride
};

// The last copy of a period's board this device fetched.
struct WorldBoard {
    enum class State {
        Empty,    // nothing asked yet, or the first ask not answered
        Fresh,    // the last ask was answered: rows are the server's now
        Offline,  // the last ask failed, or there is no server: rows are
                  // those fetched at fetchedAt (none when it is 0)
        Kept,     // not asked since the game started: rows are those an
                  // earlier run fetched at fetchedAt, kept in the save folder
    };
    State state = State::Empty;
    bool fetching = false;          // an ask is on its way
    std::time_t fetchedAt = 0;      // when rows were fetched; 0: never
    std::vector<WorldRow> rows;     // the top 50, best first
    bool hasPlayer = false;         // the player has a ride on this board
    WorldRow player;                // their best and its rank, even outside the top 50
    std::string problem;            // Offline: one line saying why
    uint64_t version = 0;
};

// A ride's replay asked for by id (WATCH on a world row).
struct ReplayFetch {
    enum class State { None, Fetching, Arrived, Failed };
    State state = State::None;
    std::string id;       // the ride asked for
    std::string text;     // Arrived: the replay's text (see backend/rides/replay.h)
    std::string problem;  // Failed: one line saying why
    uint64_t version = 0;
};

// The answer to the last setName().
struct NameAnswer {
    enum class State {
        None,     // nothing asked yet
        Sending,
        Ok,       // the server took it: playerName() is it now
        Taken,    // another player has it (after case folding)
        Refused,  // against the server's rule for names: `rule` says it
        Offline,  // not sent: no server, or it could not be reached
    };
    State state = State::None;
    std::string name;     // the name asked for
    std::string rule;     // Refused: the server's rule, as it words it
    std::string problem;  // Offline: one line saying why
    uint64_t version = 0;
};

// The last feedback sent.
struct FeedbackNotice {
    enum class State {
        None,
        Sending,
        Sent,     // the server has it
        Queued,   // kept in the data folder, sent when the server can be reached
        Refused,  // the server would not take it (too long...): problem says why
        NoServer, // none set: the form says where feedback can be given instead
    };
    State state = State::None;
    std::string problem;
    uint64_t version = 0;
};

// A ride token at hand: the server's dice for the next ride.
struct RideToken {
    std::string token;                 // the replay's "token T"
    std::array<uint16_t, 3> random{};  // the random source's state to make the ride from
};

class WorldService {
public:
    virtual ~WorldService() = default;

    // A server is set (--server, LANEHOP_SERVER, the page's own origin).
    virtual bool hasServer() const = 0;
    // Once a frame, before the frame's input: takes in what has arrived.
    virtual void poll() = 0;

    // --- the board's WORLD page ---
    // Asks for the period's top 50 and the player's own row; board() keeps
    // the last copy meanwhile (and when the ask fails).
    virtual void fetchBoard(Period period) = 0;
    virtual const WorldBoard& board(Period period) const = 0;

    // Asks for a ride's replay (a later ask replaces an earlier one).
    virtual void fetchReplay(const std::string& id) = 0;
    virtual const ReplayFetch& replay() const = 0;
    // Arrived: moves the replay's text into `text` and returns to None.
    virtual bool takeReplay(std::string& text) = 0;

    // --- the player's name ---
    // The name the server last took for this device; empty when none has
    // been chosen yet (the WORLD page offers its field then).
    virtual const std::string& playerName() const = 0;
    // "Rider-1234": this device's default, the same every time.
    virtual std::string suggestedName() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual const NameAnswer& nameAnswer() const = 0;

    // --- FEEDBACK ---
    virtual void sendFeedback(const std::string& text) = 0;
    virtual const FeedbackNotice& feedback() const = 0;

    // --- the ride hooks (the platform's, not the board's) ---
    // A scene is being made: the token at hand, if any, whose random state
    // the scene is to be made from. It stays at hand until rideStarted().
    virtual const RideToken* tokenAtHand() const = 0;
    // A ride has started recording; `fromToken`: it was made from the token
    // at hand, which is used now (the next one is fetched once this ride
    // has ended). Nothing is asked or taken in while it runs.
    virtual void rideStarted(bool fromToken) = 0;
    // A ride has ended (its recording's stop): its replay is sent in the
    // background when its score is above the player's best of the day. An
    // empty replay: the ride was left before its end, nothing to send.
    virtual void rideEnded(const std::string& replayText, int score, int coins, uint64_t frames) = 0;
    // The player's best score of the day, from the server's answers (0:
    // none known).
    virtual int bestOfDay() const = 0;
};

// No server: every ask answered Offline at once, nothing sent.
class OfflineWorld : public WorldService {
public:
    OfflineWorld();
    bool hasServer() const override { return false; }
    void poll() override {}
    void fetchBoard(Period) override {}
    const WorldBoard& board(Period period) const override { return boards_[int(period)]; }
    void fetchReplay(const std::string& id) override;
    const ReplayFetch& replay() const override { return replay_; }
    bool takeReplay(std::string&) override { return false; }
    const std::string& playerName() const override { return name_; }
    std::string suggestedName() const override { return "Rider-1234"; }
    void setName(const std::string& name) override;
    const NameAnswer& nameAnswer() const override { return nameAnswer_; }
    void sendFeedback(const std::string& text) override;
    const FeedbackNotice& feedback() const override { return feedback_; }
    const RideToken* tokenAtHand() const override { return nullptr; }
    void rideStarted(bool) override {}
    void rideEnded(const std::string&, int, int, uint64_t) override {}
    int bestOfDay() const override { return 0; }

private:
    WorldBoard boards_[kPeriods];
    ReplayFetch replay_;
    std::string name_;
    NameAnswer nameAnswer_;
    FeedbackNotice feedback_;
};

}  // namespace world
