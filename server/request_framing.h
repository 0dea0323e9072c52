// How a request is read off a connection: Beast's parser, bounded (the
// request line and headers at most `headerBytes`), and what the front
// decides once the headers are in: a chunked body is refused (a body is
// sent with its Content-Length), one past `bodyBytes` is not read (the
// handlers answer 413 to its headers alone), and "Expect: 100-continue"
// is answered by the front, once, before the body is read. The request is
// then handed on as the bytes cpp-httplib reads.
#pragma once

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <string>

namespace server {

struct FramingLimits {
    size_t headerBytes = 8 * 1024;   // the request line and the headers
    size_t bodyBytes = 300 * 1024;
};

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
using ParsedRequest = boost::beast::http::request<boost::beast::http::string_body>;

// The front's own answer to a request it will not hand on.
struct Refusal {
    int status = 0;            // 0: none
    const char* reason = "";   // its name in /metrics
    const char* error = "";    // the answer's {"error": ...}
};

// Sets the parser's bounds for the next request.
void boundParser(RequestParser& parser, const FramingLimits& limits);
// The answer to a request the parser gave up on (`error` is not a
// connection's end or a timeout).
Refusal refusalOf(const boost::beast::error_code& error);
// Once the headers are in: the refusal of the request as it stands, if any.
Refusal refusalOfHeaders(const RequestParser& parser);
// Once the headers are in: the body is past its bound, so only the headers
// are handed on (to be answered 413) and the connection closes after.
bool bodyTooLarge(const RequestParser& parser, const FramingLimits& limits);
// Once the headers are in: the client waits for "100 Continue" before it
// sends the body.
bool expectsContinue(const RequestParser& parser);
// The request as cpp-httplib reads it: its line, its headers but Expect
// (answered already), and its body unless `withBody` is false.
std::string requestBytes(const ParsedRequest& request, bool withBody);

// What the front decides on the bytes a connection has sent so far, read
// by the same parser and the same rules: whether a request is whole (and
// its length), refused, or needs more bytes.
struct Framing {
    enum class State { Incomplete, Complete, Refused } state = State::Incomplete;
    size_t length = 0;           // Complete: the request's bytes
    bool bodyTooLarge = false;   // Complete: its headers alone are handed on
    bool expectsContinue = false;
    Refusal refusal;             // Refused
};
Framing frameRequest(const std::string& bytes, const FramingLimits& limits);

}  // namespace server
