// Where a request ends in what a connection has sent: the cases the
// sockets meet, complete, short, and refused.
#include <gtest/gtest.h>

#include "server/request_framing.h"

namespace {

using server::Framing;

TEST(RequestFraming, FindsTheEndOfEachRequestOrWhyNot) {
    const server::FramingLimits limits{100, 50};
    const std::string get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string post = "POST /a HTTP/1.1\r\ncontent-LENGTH:  5 \r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        Framing::State state;
        size_t length;  // Complete: the request's bytes; Refused: the status
    };
    const Case cases[] = {
        {"nothing yet", "", Framing::State::Incomplete, 0},
        {"half a request line", "GET / HT", Framing::State::Incomplete, 0},
        {"headers without their empty line", "GET / HTTP/1.1\r\nHost: x\r\n", Framing::State::Incomplete, 0},
        {"a request without a body", get, Framing::State::Complete, get.size()},
        {"one followed by the next's start", get + "GET", Framing::State::Complete, get.size()},
        {"lines ended by \\n alone", "GET / HTTP/1.1\nHost: x\n\n", Framing::State::Complete, 24},
        {"a body still coming", post + "abc", Framing::State::Incomplete, 0},
        {"a whole body, any case of name", post + "abcde", Framing::State::Complete, post.size() + 5},
        {"a body and more", post + "abcdefgh", Framing::State::Complete, post.size() + 5},
        {"the body at its bound", "POST / HTTP/1.1\r\nContent-Length: 50\r\n\r\n", Framing::State::Incomplete, 0},
        {"headers past their bound", "GET / HTTP/1.1\r\nX: " + std::string(100, 'h'), Framing::State::Refused, 431},
        {"a chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Framing::State::Refused, 411},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Framing::State::Refused, 400},
        {"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
         Framing::State::Refused, 400},
        {"a length past any number", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
         Framing::State::Refused, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Framing f = server::frameRequest(c.bytes, limits);
        EXPECT_EQ(f.state, c.state);
        if (c.state == Framing::State::Complete) {
            EXPECT_EQ(f.length, c.length);
            EXPECT_FALSE(f.bodyTooLarge);
        }
        if (c.state == Framing::State::Refused) {
            EXPECT_EQ(size_t(f.status), c.length);
            EXPECT_FALSE(f.error.empty());
        }
    }
}

TEST(RequestFraming, ABodyPastItsBoundIsHandedOnAsHeadersAlone) {
    const std::string headers = "POST / HTTP/1.1\r\nContent-Length: 51\r\n\r\n";
    const Framing f = server::frameRequest(headers + "x", {100, 50});
    EXPECT_EQ(f.state, Framing::State::Complete);
    EXPECT_TRUE(f.bodyTooLarge);
    EXPECT_EQ(f.length, headers.size());
}

TEST(RequestFraming, TheContinueLineIsFoundSoItCanBeAnsweredOnce) {
    const std::string expect = "Expect: 100-Continue\r\n";
    const std::string headers = "POST / HTTP/1.1\r\nHost: x\r\n" + expect + "Content-Length: 3\r\n\r\n";
    for (const std::string& bytes : {headers, headers + "abc"}) {
        const Framing f = server::frameRequest(bytes, {});
        EXPECT_TRUE(f.expectsContinue);
        EXPECT_EQ(bytes.substr(f.expectBegin, f.expectEnd - f.expectBegin), expect);
    }
    EXPECT_FALSE(server::frameRequest("POST / HTTP/1.1\r\nExpect: other\r\n\r\n", {}).expectsContinue);
}

}  // namespace
