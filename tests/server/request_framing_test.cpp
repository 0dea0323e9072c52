// Where a request ends in what a connection has sent, as the front reads
// it (Beast's parser and the front's rules): the cases the sockets meet,
// complete, short, and refused.
#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>

#include "server/request_framing.h"

namespace {

using server::Framing;

// Each case runs through frameRequest on its own, and the last column is read according to the
// state: an Incomplete case compares the state alone, so its 0 is never looked at.
TEST(RequestFraming, FindsTheEndOfEachRequestOrWhyNot) {
    // Headers may take 100 bytes and a body 50. The cases below lean on both numbers: a hundred
    // 'h's push the headers over, and a length of exactly 50 is still accepted.
    const server::FramingLimits limits{100, 50};
    const std::string get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    // The odd case and the spaces around the 5 are deliberate input: the name must match whatever
    // its case and the spaces must not count as part of the number.
    const std::string post = "POST /a HTTP/1.1\r\ncontent-LENGTH:  5 \r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        Framing::State state;
        size_t length;  // Complete: the request's bytes; Refused: the status
    };
    // Where a length is written out it is counted by hand. For the same length twice: 17 bytes of
    // request line, two headers of 19, 2 for the empty line and 1 of body make 58.
    const Case cases[] = {
        {"nothing yet", "", Framing::State::Incomplete, 0},
        {"half a request line", "GET / HT", Framing::State::Incomplete, 0},
        {"headers without their empty line", "GET / HTTP/1.1\r\nHost: x\r\n", Framing::State::Incomplete, 0},
        {"a request without a body", get, Framing::State::Complete, get.size()},
        {"one followed by the next's start", get + "GET", Framing::State::Complete, get.size()},
        {"a body still coming", post + "abc", Framing::State::Incomplete, 0},
        {"a whole body, any case of name", post + "abcde", Framing::State::Complete, post.size() + 5},
        {"a body and more", post + "abcdefgh", Framing::State::Complete, post.size() + 5},
        {"the body at its bound", "POST / HTTP/1.1\r\nContent-Length: 50\r\n\r\n", Framing::State::Incomplete, 0},
        {"the same length twice", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
         Framing::State::Complete, 58},
        {"headers past their bound", "GET / HTTP/1.1\r\nX: " + std::string(100, 'h'), Framing::State::Refused, 431},
        {"a chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Framing::State::Refused, 411},
        {"another coding of the body", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", Framing::State::Refused,
         411},
        {"a coding and a length", "POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         Framing::State::Refused, 411},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Framing::State::Refused, 400},
        {"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
         Framing::State::Refused, 400},
        {"a length past any number", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
         Framing::State::Refused, 400},
        {"lines ended by \\n alone", "GET / HTTP/1.1\nHost: x\n\n", Framing::State::Refused, 400},
        {"no request line", "\x16\x03\x01 hello\r\n\r\n", Framing::State::Refused, 400},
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
            // In a refused case the length column holds the HTTP status, so the status is cast to
            // the column's type before comparing.
            EXPECT_EQ(size_t(f.refusal.status), c.length);
            EXPECT_STRNE(f.refusal.error, "");
            EXPECT_STRNE(f.refusal.reason, "");
        }
    }
}

TEST(RequestFraming, ABodyPastItsBoundIsHandedOnAsHeadersAlone) {
    // One more than the bound of 50. Only one byte of the body is sent, yet the state is Complete:
    // the request is not waited for, and its length stops at the headers, leaving the "x" out.
    const std::string headers = "POST / HTTP/1.1\r\nContent-Length: 51\r\n\r\n";
    const Framing f = server::frameRequest(headers + "x", {100, 50});
    EXPECT_EQ(f.state, Framing::State::Complete);
    EXPECT_TRUE(f.bodyTooLarge);
    EXPECT_EQ(f.length, headers.size());
}

TEST(RequestFraming, TheContinueIsAnsweredByTheFrontSoTheRequestHandedOnHasNoExpect) {
    const std::string headers = "POST /a?b=1 HTTP/1.1\r\nHost: x\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\n";
    // The flag must be set while the body is still to come, since a client that sends Expect may
    // hold its body back until it is told to go on.
    for (const std::string& bytes : {headers, headers + "abc"}) {
        EXPECT_TRUE(server::frameRequest(bytes, {}).expectsContinue);
    }
    EXPECT_FALSE(server::frameRequest("POST / HTTP/1.1\r\nExpect: other\r\n\r\n", {}).expectsContinue);

    server::RequestParser parser;
    server::boundParser(parser, {});
    boost::beast::error_code error;
    const std::string bytes = headers + "abc";
    // One put stops at the end of the headers even though the body lies in the same buffer, so the
    // remaining three bytes have to be offered again from that offset.
    EXPECT_EQ(parser.put(boost::asio::buffer(bytes), error), headers.size());
    EXPECT_FALSE(error);
    EXPECT_EQ(parser.put(boost::asio::buffer(bytes.data() + headers.size(), 3), error), 3u);
    ASSERT_TRUE(parser.is_done());
    // The Expect header is dropped and the others keep their order. The second argument decides
    // whether the body follows; without it Content-Length still says 3.
    EXPECT_EQ(server::requestBytes(parser.get(), true),
              "POST /a?b=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(server::requestBytes(parser.get(), false), "POST /a?b=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\n");
}

}  // namespace
