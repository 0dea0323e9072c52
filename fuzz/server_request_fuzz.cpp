// What a ride server's request carries is untrusted: the signature headers,
// a player's name and a ride's body must never crash the server nor hang
// it, and what they are found to be holds together. The input is three
// header lines (Lanehop-Key, Lanehop-Time, Lanehop-Signature), then the body;
// the same bytes are also read as what a connection sent (where its first
// request ends).
#include <cstdint>
#include <set>
#include <string>

#include "server/player_name.h"
#include "server/request_framing.h"
#include "server/request_signature.h"
#include "server/ride_submission.h"
#include "server/ride_token.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The next line of `input` from `at` (without its newline).
std::string nextLine(const std::string& input, size_t& at) {
    const size_t end = input.find('\n', at);
    const std::string line = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? input.size() : end + 1;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    server::SignedRequest request;
    request.method = "POST";
    request.path = "/api/v1/rides";
    request.key = nextLine(input, at);
    request.time = nextLine(input, at);
    request.signature = nextLine(input, at);
    request.body = input.substr(at);

    const server::SignatureCheck signature = server::checkSignature(request, 1767225600, nullptr);
    check(signature.ok == signature.error.empty());
    if (signature.ok) check(signature.key.size() == 32);

    const server::RideSubmission ride = server::readRideSubmission(request.body);
    static const std::set<std::string> kReasons = {"too_long", "unreadable", "not_a_ride", "no_end", "frames",
                                                   "forbidden_key"};
    switch (ride.verdict) {
    case server::RideSubmission::Verdict::Bad: check(!ride.error.empty()); break;
    case server::RideSubmission::Verdict::Refused: check(kReasons.count(ride.reason) == 1 && !ride.error.empty()); break;
    case server::RideSubmission::Verdict::Ok:
        check(ride.replay.startsAtRide && ride.replay.hasRandomState && ride.replay.ended);
        check(ride.frames == ride.replay.endFrame && ride.frames <= server::kMostRideFrames);
        break;
    }

    std::string folded;
    if (server::checkPlayerName(request.body, folded)) check(!folded.empty() && folded.size() <= 4 * 16);
    const std::string id = server::tokenIdOf(request.body);
    check(id.empty() || id.size() == 32);

    // The whole input as bytes a connection sent: a request found in them
    // lies within them, and a refusal says why.
    const server::FramingLimits limits{256, 512};
    const server::Framing framing = server::frameRequest(input, limits);
    switch (framing.state) {
    case server::Framing::State::Incomplete: check(input.size() < limits.headerBytes + limits.bodyBytes); break;
    case server::Framing::State::Refused: check(framing.status >= 400 && !framing.error.empty()); break;
    case server::Framing::State::Complete:
        check(framing.length > 0 && framing.length <= input.size() && framing.length <= limits.headerBytes + limits.bodyBytes);
        break;
    }
    if (framing.expectsContinue) check(framing.expectBegin < framing.expectEnd && framing.expectEnd <= input.size());
    return 0;
}
