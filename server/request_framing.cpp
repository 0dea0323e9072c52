// The parser's bounds, the front's refusals and the bytes handed on.
#include "server/request_framing.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>

#include <limits>

namespace server {

namespace http = boost::beast::http;

void boundParser(RequestParser& parser, const FramingLimits& limits) {
    parser.header_limit(std::uint32_t(limits.headerBytes));
    // The body's bound is the front's to keep (bodyTooLarge): a body past
    // it is answered 413, not dropped as an unreadable request.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

Refusal refusalOf(const boost::beast::error_code& error) {
    if (error == http::error::header_limit) return {431, "headers_too_large", "the request's headers are too large"};
    if (error == http::error::bad_transfer_encoding)
        return {411, "chunked_body", "a request's body is sent with its Content-Length"};
    if (error == http::error::bad_content_length)
        return {400, "bad_request", "the request's Content-Length is not a length"};
    // Any other parse error ends here.
    return {400, "bad_request", "the request is not HTTP/1.1"};
}

Refusal refusalOfHeaders(const RequestParser& parser) {
    // Looks for the header itself, whatever its value, because the parser can read a chunked body
    // without an error.
    if (parser.get().count(http::field::transfer_encoding) > 0)
        return {411, "chunked_body", "a request's body is sent with its Content-Length"};
    return {};
}

bool bodyTooLarge(const RequestParser& parser, const FramingLimits& limits) {
    const auto length = parser.content_length();
    // Without a Content-Length there is no length to compare and the answer is false. A body of
    // exactly `bodyBytes` is still read.
    return length && *length > limits.bodyBytes;
}

bool expectsContinue(const RequestParser& parser) {
    const auto found = parser.get().find(http::field::expect);
    return found != parser.get().end() && boost::beast::iequals(found->value(), "100-continue");
}

std::string requestBytes(const ParsedRequest& request, bool withBody) {
    std::string out;
    // The 256 is room for the line and headers; it saves reallocations and limits nothing.
    out.reserve(256 + (withBody ? request.body().size() : 0));
    out.append(request.method_string().data(), request.method_string().size());
    out += ' ';
    out.append(request.target().data(), request.target().size());
    out += request.version() == 10 ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n";
    // Content-Length stays in even when the body is left out, so the reader still sees the size
    // that was declared.
    for (const auto& field : request) {
        if (field.name() == http::field::expect) continue;
        out.append(field.name_string().data(), field.name_string().size());
        out += ": ";
        out.append(field.value().data(), field.value().size());
        out += "\r\n";
    }
    out += "\r\n";
    if (withBody) out += request.body();
    return out;
}

// Starts a new parser at each call, so `bytes` must hold everything from the request's first byte,
// not just what came last. With "Content-Length: 5" and "hel" received, the result is Incomplete
// until "lo" is added.
Framing frameRequest(const std::string& bytes, const FramingLimits& limits) {
    Framing f;
    RequestParser parser;
    boundParser(parser, limits);
    boost::beast::error_code error;
    size_t used = 0;
    auto refused = [&f](Refusal refusal) {
        f.state = Framing::State::Refused;
        f.refusal = refusal;
        return f;
    };
    // The parser stops once the headers are in, even if body bytes follow, so the checks below
    // come before the body is read.
    while (!parser.is_header_done()) {
        const size_t n = parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
        used += n;
        if (error == http::error::need_more) return f;
        if (error) return refused(refusalOf(error));
        // No error and nothing consumed: more bytes are needed, and going on would loop forever.
        if (n == 0) return f;
    }
    if (const Refusal refusal = refusalOfHeaders(parser); refusal.status) return refused(refusal);
    // Set before the body is read, so an Incomplete result already tells the caller that the
    // client is waiting.
    f.expectsContinue = expectsContinue(parser);
    if (bodyTooLarge(parser, limits)) {
        f.state = Framing::State::Complete;
        // The parser has taken no body bytes yet, so this length covers the headers alone.
        f.length = used;
        f.bodyTooLarge = true;
        return f;
    }
    while (!parser.is_done()) {
        const size_t n = parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
        used += n;
        if (error == http::error::need_more || (!error && n == 0)) return f;
        if (error) return refused(refusalOf(error));
    }
    f.state = Framing::State::Complete;
    // Bytes after the request, such as the start of a next one, are not counted, so `length` can
    // be less than bytes.size().
    f.length = used;
    return f;
}

}  // namespace server
