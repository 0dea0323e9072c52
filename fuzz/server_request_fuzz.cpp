// What a ride server's request carries is untrusted: the signature headers,
// a player's name and a ride's body must never crash the server nor hang
// it, and what they are found to be holds together. The input is three
// header lines (Lanehop-Key, Lanehop-Time, Lanehop-Signature), then the body;
// the same bytes are also read as what a connection sent (where its first
// request ends, as the HTTP front reads it, and what it hands on).
#include <cstdint>
#include <set>
#include <string>

#include <boost/asio/buffer.hpp>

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

    // The whole input as bytes a connection sent, read as the front reads
    // them: a request found in them lies within them, and a refusal says why.
    const server::FramingLimits limits{256, 512};
    const server::Framing framing = server::frameRequest(input, limits);
    switch (framing.state) {
    case server::Framing::State::Incomplete: check(input.size() < limits.headerBytes + limits.bodyBytes); break;
    case server::Framing::State::Refused:
        check(framing.refusal.status >= 400 && *framing.refusal.error && *framing.refusal.reason);
        break;
    case server::Framing::State::Complete:
        check(framing.length > 0 && framing.length <= input.size() && framing.length <= limits.headerBytes + limits.bodyBytes);
        break;
    }
    // What is handed on is read again the same: one whole request, which
    // asks no "100 Continue" (the front answered it).
    if (framing.state == server::Framing::State::Complete && !framing.bodyTooLarge) {
        server::RequestParser parser;
        server::boundParser(parser, limits);
        boost::beast::error_code error;
        const size_t used = parser.put(boost::asio::buffer(input.data(), framing.length), error);
        if (!parser.is_done()) parser.put(boost::asio::buffer(input.data() + used, framing.length - used), error);
        check(!error && parser.is_done());
        const std::string handedOn = server::requestBytes(parser.get(), true);
        const server::Framing again = server::frameRequest(handedOn, {limits.headerBytes * 2, limits.bodyBytes});
        check(again.state == server::Framing::State::Complete && again.length == handedOn.size() &&
              !again.expectsContinue);
    }
    return 0;
}
