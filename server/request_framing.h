// Where one HTTP request ends in the bytes a connection has sent so far,
// found before any thread is given the request: the request line and
// headers up to their empty line, then a body of Content-Length bytes.
// A request is only handed on whole, so no thread ever waits on a client.
#pragma once

#include <cstddef>
#include <string>

namespace server {

struct FramingLimits {
    size_t headerBytes = 8 * 1024;   // the request line and the headers
    size_t bodyBytes = 300 * 1024;
};

struct Framing {
    enum class State {
        Incomplete,  // more bytes are needed
        Complete,    // a request of `length` bytes is there
        Refused,     // answer `status` with `error` and close
    } state = State::Incomplete;
    size_t length = 0;
    // Complete only: the body is larger than the bound, so only the headers
    // are handed on (to be answered 413) and the connection closes after.
    bool bodyTooLarge = false;
    // The headers ask for "100 Continue" before the body: where that line
    // is, [expectBegin, expectEnd), so the answer is given once (here, at
    // the sockets) and the line taken out before the request is handed on.
    bool expectsContinue = false;
    size_t expectBegin = 0, expectEnd = 0;
    int status = 0;
    std::string error;
};

Framing frameRequest(const std::string& bytes, const FramingLimits& limits);

}  // namespace server
