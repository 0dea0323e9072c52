// readRideSubmission: the body, the replay, the saved game a ride starts from.
#include "server/ride_submission.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <set>

#include "app/saved_keys.h"
#include "menus/config.h"

namespace server {
namespace {

using nlohmann::json;

// Takes the submission by value, so the answer keeps whatever fields were read before the fault.
RideSubmission bad(RideSubmission s, const std::string& error) {
    s.verdict = RideSubmission::Verdict::Bad;
    s.error = error;
    return s;
}

// Unlike bad(), also carries a one-word reason: the body was readable but the ride is not
// acceptable.
RideSubmission refused(RideSubmission s, const std::string& reason, const std::string& error) {
    s.verdict = RideSubmission::Verdict::Refused;
    s.reason = reason;
    s.error = error;
    return s;
}

// Leaves `out` alone on failure. A number written 3.0 is a float to the parser and is refused.
bool readCount(const json& body, const char* name, int64_t most, int64_t& out) {
    const auto at = body.find(name);
    if (at == body.end() || !at->is_number_integer()) return false;
    // A value from 2^63 up to the unsigned maximum turns negative here, so the range test below
    // refuses it as well.
    const int64_t value = at->get<int64_t>();
    if (value < 0 || value > most) return false;
    out = value;
    return true;
}

// A saved-game key a ride may start from, with its kind and range; the
// rest (and the recording switch, which a ride never sets) are refused.
bool keyAllowed(const std::string& key, const std::string& value, int& vehicle) {
    namespace k = lanehop::keys;
    const auto isBool = [&] { return value == "true" || value == "false"; };
    const auto isInt = [&](int64_t most, int64_t& out) {
        // Ten digits at most fit an int64_t easily, so stoll cannot overflow before the value is
        // compared with `most`.
        if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoll(value);
        return out <= most;
    };
    int64_t n = 0;
    if (key == k::DEFAULT || key == k::MUSIC || key == k::SOUND) return isBool();
    if (key == k::MONEY) return isInt(INT_MAX, n);
    if (key == k::BEST) return isInt(INT_MAX, n);
    if (key == k::STATE) return isInt(k::kAmbienceCount - 1, n);
    if (key == k::SELECT) {
        if (!isInt(lanehop::Config::kVehicleCount - 1, n)) return false;
        // Set after the range test, so the caller's vehicle never takes a number outside the known
        // ones.
        vehicle = int(n);
        return true;
    }
    for (int v = 0; v < lanehop::Config::kVehicleCount; ++v)
        if (key == k::unlock(v)) return isBool();
    return false;
}

}  // namespace

// Checks run from cheap to costly: size, JSON shape, fields, numbers, then the replay and its
// saved game. Faults in the body give Bad; a ride that cannot be accepted gives Refused with a
// reason. Whether the replay really earns the claimed score is not decided here.
RideSubmission readRideSubmission(const std::string& body) {
    RideSubmission s;
    if (body.size() > kMostRideBodyBytes) return bad(s, "the body is larger than 256 KB");
    // The false turns exceptions off: broken JSON comes back as a discarded value, tested on the
    // next line.
    json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return bad(s, "the body is not a JSON object");
    static const std::set<std::string> kFields = {"replay", "score", "coins", "frames"};
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!kFields.count(it.key())) return bad(s, "unknown field '" + it.key() + "'");
    const auto replay = doc.find("replay");
    if (replay == doc.end() || !replay->is_string()) return bad(s, "\"replay\" must be the replay's text");
    int64_t score = 0, coins = 0, frames = 0;
    // The bound on frames is far above the ride limit on purpose of the answer: a count a little
    // too high passes here and is refused below as too_long, not as a malformed number.
    if (!readCount(doc, "score", INT_MAX, score) ||
        !readCount(doc, "coins", INT_MAX, coins) ||
        !readCount(doc, "frames", int64_t(1) << 40, frames))
        return bad(s, "\"score\", \"coins\" and \"frames\" must be whole numbers from 0");
    s.text = replay->get<std::string>();
    s.score = int(score);
    s.coins = int(coins);
    s.frames = uint64_t(frames);
    // Tested on the claim first, so a ride that says it is too long is refused without parsing its
    // replay.
    if (s.frames > kMostRideFrames) return refused(s, "too_long", "a ride may run at most 108000 frames (30 minutes)");

    std::string why;
    if (!desktop::readReplayText(s.text, "replay", s.replay, why)) return refused(s, "unreadable", why);
    if (!s.replay.startsAtRide || !s.replay.hasRandomState)
        return refused(s, "not_a_ride", "the replay does not start at a ride (lines 'ride' and 'random A B C')");
    if (!s.replay.ended || s.replay.endFrame == 0)
        return refused(s, "no_end", "the replay has no end line");
    // The claim was within the limit, but the replay's own end may not be; testing it before the
    // comparison gives too_long rather than frames as the reason.
    if (s.replay.endFrame > kMostRideFrames)
        return refused(s, "too_long", "a ride may run at most 108000 frames (30 minutes)");
    if (s.replay.endFrame != s.frames)
        return refused(s, "frames", "\"frames\" is not the replay's end frame");
    for (const std::string& line : s.replay.savedState) {
        // "x = 12" splits into "x" and "12". A line without " = " becomes a key with an empty
        // value, which is neither a boolean nor a number, so it is refused.
        const size_t equals = line.find(" = ");
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 3);
        // Also fills in s.vehicle when the line selects one; if several do, the last counts.
        if (!keyAllowed(key, value, s.vehicle))
            return refused(s, "forbidden_key", "the replay's saved game sets '" + key + "' as a ride may not");
    }
    s.verdict = RideSubmission::Verdict::Ok;
    return s;
}

}  // namespace server
