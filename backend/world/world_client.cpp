// WorldClient: asks, answers, and what is kept of them.
#include "backend/world/world_client.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend/world/board_file.h"
#include "engine/base/log.h"
#include "engine/files/file_writer.h"

namespace world {
namespace {

using nlohmann::json;

// Keeps unsent rides, feedback and the ride token on disk, and passes them, with board, replay and
// name requests, through one transport. Each request leaves through ask(), which records its id in
// asked_; poll() takes the answers, finds each ask by its id and hands it to the handler for its
// kind. Handlers change the state and set dirty_ or boardsDirty_, after which poll() writes the
// file concerned. Between rideStarted() and rideEnded() poll() does nothing, so answers wait in
// the transport. rides_ stays sorted by score, best first.
constexpr size_t kMostFileBytes = 16 * 1024 * 1024;
constexpr int kRowsShown = 50;
constexpr int kStatusWait = 5;  // seconds before a pending ride is asked about again

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// An answer's JSON object; null when it is not one.
json objectOf(const std::string& body) {
    // With exceptions off, bad JSON gives a discarded value, which is no object either, so it
    // comes back as null. find() on null returns end(), which is why textOf and intOf may be
    // called on the result without a check.
    json doc = json::parse(body, nullptr, false);
    return doc.is_object() ? doc : json();
}

// A member of a JSON object, or a default when it is missing or of another kind.
int intOf(const json& doc, const char* key, int otherwise = 0) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return otherwise;
    // Read as 64 bits first, so that a value such as 3000000000 gives the default instead of being
    // cut to fit an int.
    const int64_t value = it->get<int64_t>();
    return value < INT32_MIN || value > INT32_MAX ? otherwise : int(value);
}
std::string textOf(const json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "YYYY-MM-DDTHH:MM:SSZ" as Unix seconds; 0 when it is not one.
std::time_t parseDate(const std::string& text) {
    std::tm when{};
    char z = 0;
    // All seven fields must be read, the last being the 'Z'. A date without it gives six, and so
    // 0.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &when.tm_year, &when.tm_mon, &when.tm_mday,
                    &when.tm_hour, &when.tm_min, &when.tm_sec, &z) != 7 || z != 'Z')
        return 0;
    // std::tm counts years from 1900 and months from 0: 2031-03 becomes 131 and 2. timegm reads
    // the fields as UTC, where mktime would apply the local time zone.
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    return timegm(&when);
}

// Ids are put into request paths as they are, so ids from callers, answers and the saved file pass
// this test first: 64 lowercase hex digits, with no '/' or '?' among them.
bool isRideId(const std::string& id) {
    return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool rowOf(const json& item, WorldRow& row) {
    if (!item.is_object()) return false;
    row.rank = intOf(item, "rank");
    row.name = textOf(item, "name");
    row.score = intOf(item, "score");
    row.vehicle = intOf(item, "vehicle");
    row.date = textOf(item, "date");
    row.id = textOf(item, "id");
    // Ranks start at 1. A missing or unreadable rank reads as 0, and the callers then leave the
    // row out.
    return row.rank > 0;
}

// The server's error line, or the status.
std::string problemOf(const WorldAnswer& answer) {
    if (answer.status == 0) return answer.problem;
    const std::string error = textOf(objectOf(answer.body), "error");
    return error.empty() ? "the server answered " + std::to_string(answer.status) : error;
}

// No answer, or one that says to try again later.
bool worthRetrying(int status) { return status == 0 || status == 401 || status == 408 || status == 429 || status >= 500; }

}  // namespace

// path_ and boardPath_ are built from the member dataDir_, not from the moved-from parameter, so
// dataDir_ must be declared before both in the class. The saved state is loaded before
// startWork(), which would otherwise ask for a token although one is on disk, and would find no
// queued rides.
WorldClient::WorldClient(std::string dataDir, std::unique_ptr<WorldTransport> transport, engine::FileWriter& writer,
                         Clock clock)
    : dataDir_(std::move(dataDir)), path_(inFolder(dataDir_, "world.json")),
      boardPath_(inFolder(dataDir_, kBoardFileName)), transport_(std::move(transport)), writer_(writer),
      clock_(clock ? std::move(clock) : Clock([] { return std::time(nullptr); })) {
    answers_.reserve(16);
    asked_.reserve(16);
    load();
    loadBoards();
    startWork();
}

WorldClient::~WorldClient() {
    // The transport gets up to kFinishMs to complete what is under way. Answers that came in by
    // then are still handled, so that an accepted ride is not kept as unsent, and only then are
    // the files written. No new work is started here.
    transport_->finish(kFinishMs);
    riding_ = false;
    takeAnswers();
    if (dirty_) save();
    if (boardsDirty_) saveBoards();
}

// The answers that came in since the last look, each to what asked for it.
void WorldClient::takeAnswers() {
    if (!transport_->take(answers_)) return;
    for (WorldAnswer& answer : answers_) {
        auto it = std::find_if(asked_.begin(), asked_.end(), [&](const Asked& a) { return a.id == answer.id; });
        // An answer whose id is not on record is ignored.
        if (it == asked_.end()) continue;
        Asked asked = std::move(*it);
        // Taken off the list before its handler runs: the board handlers search asked_ for what is
        // still outstanding. The ask was moved out first because erase invalidates the iterator.
        asked_.erase(it);
        answered(asked, answer);
    }
    answers_.clear();
}

std::string WorldClient::suggestedName() const {
    char name[16];
    // Padded to four digits, so 42 gives "Rider-0042".
    std::snprintf(name, sizeof name, "Rider-%04d", riderNumber_ % 10000);
    return name;
}

// A best from an earlier day counts as 0, without changing what is stored.
int WorldClient::bestOfDay() const { return day_ == today() ? dayBest_ : 0; }

void WorldClient::noteBest(int score) {
    // The first score of a new day starts from 0 again, so yesterday's best cannot hold it back.
    // Only a higher score marks the state for saving.
    if (day_ != today()) {
        day_ = today();
        dayBest_ = 0;
    }
    if (score > dayBest_) {
        dayBest_ = score;
        dirty_ = true;
    }
}

int WorldClient::ask(Ask what, std::string method, std::string path, std::string body, bool sign, int period,
                     std::string about) {
    const int id = nextId_++;
    // Recorded before sending, so the id is known by the time an answer can be taken. `about` says
    // what was asked for, such as a ride's replay text or id, and returns to the handler as
    // asked.what.
    asked_.push_back(Asked{id, what, period, std::move(about)});
    transport_->send(WorldRequest{id, std::move(method), std::move(path), std::move(body), sign});
    return id;
}

void WorldClient::poll() {
    // During a ride nothing is taken, sent or written; it all waits for the first poll after
    // rideEnded().
    if (riding_) return;
    takeAnswers();
    startWork();
    if (dirty_) save();
    if (boardsDirty_) saveBoards();
}

// What the client sends of itself: a token when none is at hand, the best
// unsent ride, the oldest unsent feedback -- one of each at a time, and
// none while the server is being waited for.
void WorldClient::startWork() {
    if (riding_) return;
    const std::time_t t = now();
    // This stands before the nextTry_ test, so an ageing token is dropped even while requests are
    // held back, and rideStarted() cannot use it up.
    if (hasToken_ && t + 60 > tokenExpires_) {
        hasToken_ = false;  // too old to be ranked by the time the ride ends
        dirty_ = true;
    }
    // Only the work started here waits for nextTry_. Boards, replays and names asked for by the
    // caller go out at once.
    if (t < nextTry_) return;
    if (!hasToken_ && !tokenAsked_) {
        tokenAsked_ = true;
        ask(Ask::Token, "POST", "/api/v1/rides/start", "", true);
    }
    // The flag is cleared in rideAnswered(), so a second ride leaves only after the first has its
    // answer.
    const bool rideOnItsWay = std::any_of(rides_.begin(), rides_.end(), [](const Unsent& u) { return u.sending; });
    if (!rideOnItsWay) {
        for (Unsent& ride : rides_) {
            // A ride that must still wait does not block those behind it: if the best may go in 40
            // seconds and the second best now, the second goes first.
            if (ride.notBefore > t) continue;
            ride.sending = true;
            // With a server id the ride has already been delivered and is only asked about;
            // without one the whole replay is sent.
            if (!ride.serverId.empty()) {
                ask(Ask::RideStatus, "GET", "/api/v1/rides/" + ride.serverId + "/status", "", false, 0, ride.replay);
            } else {
                // The replace handler puts a replacement character where text is not valid UTF-8;
                // by default dump() would throw.
                const json body = {{"replay", ride.replay}, {"score", ride.score}, {"coins", ride.coins}, {"frames", ride.frames}};
                ask(Ask::Ride, "POST", "/api/v1/rides", body.dump(-1, ' ', false, json::error_handler_t::replace), true, 0, ride.replay);
            }
            break;
        }
    }
    if (!feedbackSending_ && !feedbackQueue_.empty()) {
        feedbackSending_ = true;
        ask(Ask::Feedback, "POST", "/api/v1/feedback", json{{"text", feedbackQueue_.front()}}.dump(-1, ' ', false, json::error_handler_t::replace), true);
    }
}

void WorldClient::backOff(const WorldAnswer& answer) {
    // The wait doubles from 2 seconds: 2, 4, 8 and so on up to kMostBackoff. Retry-After is held
    // to the same limit and the longer of the two counts, so after a wait of 4 an answer asking
    // for 5 seconds still means 8.
    backoff_ = std::min(kMostBackoff, backoff_ ? backoff_ * 2 : 2);
    nextTry_ = now() + std::max(backoff_, std::min(answer.retryAfter, kMostBackoff));
}

void WorldClient::answered(const Asked& asked, WorldAnswer& answer) {
    // A final answer, even a refusal, shows that the server is reachable, so the next failure
    // starts again from the shortest wait. For the other statuses backoff_ is left for the
    // handlers to increase.
    if (answer.status != 0 && !worthRetrying(answer.status)) backoff_ = 0;
    switch (asked.ask) {
    case Ask::Token: tokenAnswered(answer); break;
    case Ask::Board: boardAnswered(asked.period, answer); break;
    case Ask::PlayerRow: playerRowAnswered(asked.period, answer); break;
    case Ask::Replay: replayAnswered(asked, answer); break;
    case Ask::Name: nameAnswered(answer); break;
    case Ask::Feedback: feedbackAnswered(answer); break;
    case Ask::Ride: rideAnswered(asked, answer, false); break;
    case Ask::RideStatus: rideAnswered(asked, answer, true); break;
    }
}

void WorldClient::tokenAnswered(const WorldAnswer& answer) {
    tokenAsked_ = false;
    const json doc = objectOf(answer.body);
    const auto random = doc.is_object() ? doc.find("random") : doc.end();
    const std::string token = doc.is_object() ? textOf(doc, "token") : std::string();
    // The answer is checked as a whole and gathered in `dealt`; token_ changes only once every
    // part has passed. When doc is no object, `random` equals doc.end(), so the test stops before
    // it is dereferenced.
    bool ok = answer.status == 201 && !token.empty() && token.size() <= 512 &&
              token.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") == std::string::npos &&
              random != doc.end() && random->is_array() && random->size() == 3;
    RideToken dealt;
    for (size_t i = 0; ok && i < 3; ++i) {
        const json& word = (*random)[i];
        // Each word must fit 16 bits, since the cast below would silently cut off the rest. The
        // first bad word ends the loop.
        ok = word.is_number_unsigned() && word.get<uint64_t>() <= 0xffff;
        if (ok) dealt.random[i] = uint16_t(word.get<uint64_t>());
    }
    if (!ok) {
        // Status 0 is not logged, so playing offline does not fill the log with each try.
        if (answer.status != 0) engine::logError("world", "no ride token: %s", problemOf(answer).c_str());
        return backOff(answer);
    }
    dealt.token = token;
    token_ = std::move(dealt);
    hasToken_ = true;
    tokenReceived_ = now();
    const std::time_t expires = parseDate(textOf(doc, "expires"));
    // Without a readable expiry date the token is taken to last 23 hours from its arrival.
    tokenExpires_ = expires ? expires : tokenReceived_ + 23 * 3600;
    dirty_ = true;
}

void WorldClient::fetchBoard(Period period) {
    WorldBoard& board = boards_[int(period)];
    // One fetch is two asks, the rows and the player's own row. While either is open, a second
    // call for the same period does nothing.
    if (board.fetching) return;
    board.fetching = true;
    ++board.version;
    const std::string name = periodName(period);
    ask(Ask::Board, "GET", "/api/v1/board?period=" + name + "&limit=" + std::to_string(kRowsShown), "", false, int(period));
    ask(Ask::PlayerRow, "GET", "/api/v1/board/player/{key}?period=" + name, "", false, int(period));
}

// Both halves of a fetch call this when they bring data, because they may arrive in either order
// and the marks need the rows as well as the player's row.
void WorldClient::markMine(WorldBoard& board) {
    for (WorldRow& row : board.rows) row.mine = board.hasPlayer && row.id == board.player.id;
}

void WorldClient::boardAnswered(int period, const WorldAnswer& answer) {
    WorldBoard& board = boards_[period];
    // This ask is already off asked_, so the board counts as fetching only while the player's row
    // is still awaited. playerRowAnswered() does the same the other way round.
    board.fetching = std::any_of(asked_.begin(), asked_.end(), [&](const Asked& a) { return a.ask == Ask::PlayerRow && a.period == period; });
    ++board.version;
    const json doc = objectOf(answer.body);
    const auto rides = doc.is_object() ? doc.find("rides") : doc.end();
    if (answer.status != 200 || rides == doc.end() || !rides->is_array()) {
        // The rows are left as they were, so an earlier board can still be shown while the state
        // says offline.
        board.state = WorldBoard::State::Offline;
        board.problem = answer.status == 200 ? "the server's board could not be read" : problemOf(answer);
        if (answer.status == 0 && board.fetchedAt == 0) board.problem = "the server cannot be reached";
        return;
    }
    board.rows.clear();
    for (const json& item : *rides) {
        WorldRow row;
        // The limit was already part of the request; it is applied again here, so a longer answer
        // cannot make the board grow past it.
        if (rowOf(item, row) && board.rows.size() < size_t(kRowsShown)) board.rows.push_back(std::move(row));
    }
    board.state = WorldBoard::State::Fresh;
    board.fetchedAt = now();
    board.problem.clear();
    markMine(board);
    boardsDirty_ = true;
}

void WorldClient::playerRowAnswered(int period, const WorldAnswer& answer) {
    WorldBoard& board = boards_[period];
    board.fetching = std::any_of(asked_.begin(), asked_.end(), [&](const Asked& a) { return a.ask == Ask::Board && a.period == period; });
    ++board.version;
    const json doc = objectOf(answer.body);
    // On failure the player's row from before stays. Only a readable answer without a player
    // clears hasPlayer.
    if (answer.status != 200 || !doc.is_object()) return;
    const auto player = doc.find("player");
    WorldRow row;
    board.hasPlayer = player != doc.end() && rowOf(*player, row);
    if (board.hasPlayer) {
        row.mine = true;
        board.player = std::move(row);
        // The server's row raises the day's best here too, so rideEnded() does not queue rides
        // that could not improve on it.
        if (period == int(Period::Day)) noteBest(board.player.score);
    }
    markMine(board);
    // Nothing is written for a board whose rows have never been fetched.
    if (board.fetchedAt != 0) boardsDirty_ = true;
}

void WorldClient::fetchReplay(const std::string& id) {
    // The version carries on from the old value, so whoever compares versions sees the change even
    // though the rest is replaced.
    replay_ = ReplayFetch{ReplayFetch::State::Fetching, id, {}, {}, replay_.version + 1};
    if (!isRideId(id)) {
        replay_.state = ReplayFetch::State::Failed;
        replay_.problem = "that is not a ride of the server's";
        return;
    }
    ask(Ask::Replay, "GET", "/api/v1/rides/" + id, "", false, 0, id);
}

void WorldClient::replayAnswered(const Asked& asked, WorldAnswer& answer) {
    // When the same ride was asked for twice, the first answer settles it and the second finds the
    // state no longer Fetching.
    if (asked.what != replay_.id || replay_.state != ReplayFetch::State::Fetching) return;  // a later ask replaced it
    ++replay_.version;
    if (answer.status != 200) {
        replay_.state = ReplayFetch::State::Failed;
        replay_.problem = answer.status == 404 ? "the server does not have that ride" : problemOf(answer);
        return;
    }
    replay_.state = ReplayFetch::State::Arrived;
    replay_.text = std::move(answer.body);
}

bool WorldClient::takeReplay(std::string& text) {
    // An arrived replay is handed over once: the text is moved out and the state returns to None,
    // so the next call gives false.
    if (replay_.state != ReplayFetch::State::Arrived) return false;
    text = std::move(replay_.text);
    replay_ = ReplayFetch{ReplayFetch::State::None, {}, {}, {}, replay_.version + 1};
    return true;
}

void WorldClient::setName(const std::string& name) {
    nameAnswer_ = NameAnswer{NameAnswer::State::Sending, name, {}, {}, nameAnswer_.version + 1};
    ask(Ask::Name, "PUT", "/api/v1/players/me", json{{"name", name}}.dump(-1, ' ', false, json::error_handler_t::replace), true, 0, name);
}

void WorldClient::nameAnswered(const WorldAnswer& answer) {
    ++nameAnswer_.version;
    const json doc = objectOf(answer.body);
    if (answer.status == 200 || answer.status == 201) {
        nameAnswer_.state = NameAnswer::State::Ok;
        const std::string taken = doc.is_object() ? textOf(doc, "name") : std::string();
        // The name as the server returned it comes first; the name that was sent serves only when
        // the answer holds none.
        name_ = taken.empty() ? nameAnswer_.name : taken;
        dirty_ = true;
    } else if (answer.status == 409) {
        nameAnswer_.state = NameAnswer::State::Taken;
    } else if (answer.status == 422 || answer.status == 400) {
        nameAnswer_.state = NameAnswer::State::Refused;
        // The rule the name broke is shown when the server gives one, otherwise its error line or
        // status.
        nameAnswer_.rule = doc.is_object() ? textOf(doc, "rule") : std::string();
        if (nameAnswer_.rule.empty()) nameAnswer_.rule = problemOf(answer);
    } else {
        nameAnswer_.state = NameAnswer::State::Offline;
        nameAnswer_.problem = answer.status == 0 ? "the server cannot be reached" : problemOf(answer);
    }
}

void WorldClient::sendFeedback(const std::string& text) {
    if (feedbackQueue_.size() >= kMostUnsentFeedback) feedbackQueue_.erase(feedbackQueue_.begin());
    feedbackQueue_.push_back(text);
    feedback_ = FeedbackNotice{FeedbackNotice::State::Sending, {}, feedback_.version + 1};
    dirty_ = true;
    save();  // kept before it is sent
    // This may send nothing, during a ride, during a wait or while other feedback is on its way.
    // The text then stays queued for a later poll().
    startWork();
}

void WorldClient::feedbackAnswered(const WorldAnswer& answer) {
    feedbackSending_ = false;
    ++feedback_.version;
    if (answer.status == 200 || answer.status == 201) {
        if (!feedbackQueue_.empty()) feedbackQueue_.erase(feedbackQueue_.begin());
        feedback_.state = FeedbackNotice::State::Sent;
        // A final answer, accepted or refused, shortens the queue, which must then be saved or the
        // text would return at the next start. A status worth retrying leaves the queue as it is.
        dirty_ = true;
    } else if (worthRetrying(answer.status)) {
        feedback_.state = FeedbackNotice::State::Queued;
        backOff(answer);
    } else {
        if (!feedbackQueue_.empty()) feedbackQueue_.erase(feedbackQueue_.begin());
        feedback_.state = FeedbackNotice::State::Refused;
        feedback_.problem = problemOf(answer);
        dirty_ = true;
    }
}

void WorldClient::rideStarted(bool fromToken) {
    riding_ = true;
    // A ride counts as played from the token only if there was one to use up.
    rideFromToken_ = fromToken && hasToken_;
    if (rideFromToken_) {
        // Copied because tokenReceived_ is overwritten when the next token arrives, while
        // rideEnded() needs the time that belongs to this ride.
        rideTokenReceived_ = tokenReceived_;
        hasToken_ = false;  // one ride a token
        dirty_ = true;
    }
}

void WorldClient::rideEnded(const std::string& replayText, int score, int coins, uint64_t frames) {
    const bool fromToken = rideFromToken_;
    riding_ = false;
    rideFromToken_ = false;
    // Only a ride that beats today's best is worth sending, so a score of 0 never is. A replay
    // already in the queue is not added again: its text is how an answer finds its ride.
    if (replayText.empty() || score <= bestOfDay() || unsentOf(replayText)) return;
    Unsent ride;
    ride.replay = replayText;
    ride.score = score;
    ride.coins = coins;
    ride.frames = frames;
    // The server ranks a ride no sooner after its token than the ride lasts
    // (a ride played faster than real time, headless, waits so long).
    if (fromToken) ride.notBefore = rideTokenReceived_ + std::time_t(frames / 60) + 2;
    // Inserted before the first lower score, behind equal ones, which keeps the order startWork()
    // relies on. With 500, 300 and 300 queued, a new 300 becomes the fourth. The trimming below
    // starts at the low end and may remove the new ride itself.
    auto at = std::find_if(rides_.begin(), rides_.end(), [&](const Unsent& u) { return u.score < score; });
    rides_.insert(at, std::move(ride));
    // The best 20 are kept; one on its way stays until it is answered.
    for (size_t i = rides_.size(); i-- > 0 && rides_.size() > kMostUnsentRides;)
        if (!rides_[i].sending) rides_.erase(rides_.begin() + long(i));
    dirty_ = true;
}

// The pointer is good only until rides_ next gains or loses an entry.
WorldClient::Unsent* WorldClient::unsentOf(const std::string& replay) {
    for (Unsent& u : rides_)
        if (u.replay == replay) return &u;
    return nullptr;
}

void WorldClient::dropRide(const std::string& replay) {
    // `replay` must not refer to a string inside rides_, because remove_if moves entries over one
    // another while it is still comparing.
    rides_.erase(std::remove_if(rides_.begin(), rides_.end(), [&](const Unsent& u) { return u.replay == replay; }), rides_.end());
    dirty_ = true;
}

void WorldClient::rideAnswered(const Asked& asked, const WorldAnswer& answer, bool status) {
    Unsent* ride = unsentOf(asked.what);
    if (!ride) return;
    ride->sending = false;
    const json doc = objectOf(answer.body);
    const std::string state = doc.is_object() ? textOf(doc, "status") : std::string();
    // The ride stays queued, with `sending` already cleared, and is tried again once nextTry_ has
    // passed.
    if (worthRetrying(answer.status)) {
        if (answer.status != 0) engine::logError("world", "the ride of %d is not sent yet: %s", ride->score, problemOf(answer).c_str());
        return backOff(answer);
    }
    if (status && answer.status == 404) {  // the server lost what it had pending: send it again
        // Without its id the ride counts as undelivered, and startWork() posts the whole replay
        // again.
        ride->serverId.clear();
        dirty_ = true;
        return;
    }
    if (answer.status == 202 || (status && answer.status == 200 && state == "pending")) {
        // An answer without an id keeps the one already known. An id of the wrong form is cleared,
        // so the ride is posted again instead of being asked about under a bad path.
        ride->serverId = textOf(doc, "id").empty() ? ride->serverId : textOf(doc, "id");
        if (!isRideId(ride->serverId)) ride->serverId.clear();
        ride->notBefore = now() + kStatusWait;
        dirty_ = true;
        return;
    }
    // A 200 to the posted ride means accepted, but a 200 to a status question does so only with
    // the state "accepted". Any other state that gets this far counts as a refusal.
    const bool accepted = answer.status == 201 || (answer.status == 200 && (!status || state == "accepted"));
    if (accepted) {
        const auto ranks = doc.is_object() ? doc.find("period_ranks") : doc.end();
        const bool rankedToday = doc.is_object() && doc.value("ranked", false) && ranks != doc.end() && ranks->is_object() &&
                                 ranks->contains("day") && (*ranks)["day"].is_number();
        // Only a ride ranked today raises the day's best. An unranked one leaves it, so a lower
        // ride can still be sent and ranked.
        if (rankedToday) noteBest(intOf(doc, "score"));
        engine::logInfo("world", "the ride of %d is on the world's board%s", ride->score, rankedToday ? "" : " (unranked)");
    } else {
        std::string why = status ? textOf(doc, "reason") : std::string();
        if (why.empty()) why = problemOf(answer);
        engine::logError("world", "the server refused the ride of %d: %s", ride->score, why.c_str());
    }
    // Last, because `ride` points into rides_ and the log lines above still use it. Refused rides
    // go as well, since sending them again would bring the same answer.
    dropRide(asked.what);
}

void WorldClient::load() {
    std::ifstream in(path_, std::ios::binary);
    std::mt19937 random(std::random_device{}());
    // From 1000 to 9999, drawn before the file is looked at, so the number is set on each way out;
    // a number in the file replaces it below.
    riderNumber_ = int(random() % 9000) + 1000;
    if (!in) {
        dirty_ = true;  // the rider's number stays
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A file over the limit is not parsed and is treated like a damaged one.
    const json doc = text.str().size() <= kMostFileBytes ? objectOf(text.str()) : json();
    if (!doc.is_object() || intOf(doc, "version") != 1) {
        engine::logError("world", "%s cannot be read: kept aside as world.json.damaged, the world's board starts afresh", path_.c_str());
        // Moved away before the next save, which would otherwise write over it.
        std::rename(path_.c_str(), (path_ + ".damaged").c_str());
        dirty_ = true;
        return;
    }
    riderNumber_ = intOf(doc, "rider", riderNumber_);
    name_ = textOf(doc, "name");
    day_ = intOf(doc, "day");
    dayBest_ = intOf(doc, "day_best");
    const auto token = doc.find("token");
    if (token != doc.end() && token->is_object()) {
        const auto random = token->find("random");
        token_.token = textOf(*token, "token");
        tokenReceived_ = std::time_t(token->value("received", int64_t(0)));
        tokenExpires_ = std::time_t(token->value("expires", int64_t(0)));
        // The expiry is not looked at here; the constructor calls startWork() next, and that drops
        // a token that is too old.
        hasToken_ = !token_.token.empty() && random != token->end() && random->is_array() && random->size() == 3;
        for (size_t i = 0; hasToken_ && i < 3; ++i) {
            hasToken_ = (*random)[i].is_number_unsigned() && (*random)[i].get<uint64_t>() <= 0xffff;
            if (hasToken_) token_.random[i] = uint16_t((*random)[i].get<uint64_t>());
        }
    }
    const auto rides = doc.find("rides");
    if (rides != doc.end() && rides->is_array())
        for (const json& item : *rides) {
            // save() writes the rides best first, so when a file holds too many, the ones passed
            // over are its lowest.
            if (!item.is_object() || rides_.size() >= kMostUnsentRides) continue;
            Unsent ride;
            ride.replay = textOf(item, "replay");
            ride.score = intOf(item, "score");
            ride.coins = intOf(item, "coins");
            ride.frames = uint64_t(std::max(0, intOf(item, "frames")));
            ride.notBefore = std::time_t(item.value("not_before", int64_t(0)));
            ride.serverId = textOf(item, "server_id");
            if (!isRideId(ride.serverId)) ride.serverId.clear();
            if (!ride.replay.empty()) rides_.push_back(std::move(ride));
        }
    // Restores best first even when the file was in another order; startWork() and the insertion
    // in rideEnded() depend on it.
    std::stable_sort(rides_.begin(), rides_.end(), [](const Unsent& a, const Unsent& b) { return a.score > b.score; });
    const auto feedback = doc.find("feedback");
    if (feedback != doc.end() && feedback->is_array())
        for (const json& item : *feedback)
            if (item.is_string() && feedbackQueue_.size() < kMostUnsentFeedback) feedbackQueue_.push_back(item.get<std::string>());
}

void WorldClient::save() {
    dirty_ = false;
    json doc = {{"version", 1}, {"rider", riderNumber_}, {"name", name_}, {"day", day_}, {"day_best", dayBest_}};
    // A token already used for a ride is left out, so it cannot come back after a restart.
    if (hasToken_)
        doc["token"] = {{"token", token_.token},
                        {"random", {token_.random[0], token_.random[1], token_.random[2]}},
                        {"received", int64_t(tokenReceived_)},
                        {"expires", int64_t(tokenExpires_)}};
    json rides = json::array();
    for (const Unsent& ride : rides_)
        rides.push_back({{"replay", ride.replay}, {"score", ride.score}, {"coins", ride.coins}, {"frames", ride.frames},
                         {"not_before", int64_t(ride.notBefore)}, {"server_id", ride.serverId}});
    doc["rides"] = std::move(rides);
    doc["feedback"] = feedbackQueue_;
    // The callback captures nothing of the client, so it does not matter whether the client still
    // exists when it runs. A failed write is only logged.
    writer_.write(path_, doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n",
                                    [](bool ok, const std::string& error) {
                                        if (!ok) engine::logError("world", "the world's queue is not kept: %s", error.c_str());
                                    });
}

void WorldClient::loadBoards() {
    std::ifstream in(boardPath_, std::ios::binary);
    // No file is normal before the first board has been fetched, so nothing is logged.
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (!readBoardFile(text.str(), boards_, why))
        engine::logError("world", "%s cannot be read (%s): the world's board shows nothing until it is fetched again",
                         boardPath_.c_str(), why.c_str());
}

void WorldClient::saveBoards() {
    // The boards have a flag and a file of their own, so a fetched board does not cause the queue
    // with its replays to be written again.
    boardsDirty_ = false;
    writer_.write(boardPath_, boardFileText(boards_), [](bool ok, const std::string& error) {
        if (!ok) engine::logError("world", "the world's board is not kept: %s", error.c_str());
    });
}

}  // namespace world
