// frameRequest: the headers' end, then the few headers that say how long
// the body is.
#include "server/request_framing.h"

#include <cctype>

namespace server {
namespace {

bool sameName(const std::string& bytes, size_t begin, size_t end, const char* name) {
    size_t i = begin;
    for (; *name && i < end; ++i, ++name)
        if (std::tolower(static_cast<unsigned char>(bytes[i])) != *name) return false;
    return *name == '\0' && i == end;
}

std::string trimmed(const std::string& bytes, size_t begin, size_t end) {
    while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\t')) ++begin;
    while (end > begin && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t' || bytes[end - 1] == '\r')) --end;
    return bytes.substr(begin, end - begin);
}

Framing refuse(int status, const char* error) {
    Framing f;
    f.state = Framing::State::Refused;
    f.status = status;
    f.error = error;
    return f;
}

}  // namespace

Framing frameRequest(const std::string& bytes, const FramingLimits& limits) {
    // The headers end at the first empty line ("\r\n\r\n", or "\n\n").
    size_t headersEnd = std::string::npos;
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            headersEnd = at + 2;
            break;
        }
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n') {
            headersEnd = at + 3;
            break;
        }
        if (at >= limits.headerBytes) break;
    }
    if (headersEnd == std::string::npos || headersEnd > limits.headerBytes) {
        if (bytes.size() >= limits.headerBytes) return refuse(431, "the request's headers are too large");
        return Framing{};
    }

    Framing f;
    bool hasLength = false;
    unsigned long long length = 0;
    const size_t firstLineEnd = bytes.find('\n');
    for (size_t line = firstLineEnd + 1; line < headersEnd;) {
        size_t lineEnd = bytes.find('\n', line);
        if (lineEnd == std::string::npos || lineEnd >= headersEnd) lineEnd = headersEnd - 1;
        const size_t colon = bytes.find(':', line);
        if (colon != std::string::npos && colon < lineEnd) {
            const std::string value = trimmed(bytes, colon + 1, lineEnd);
            if (sameName(bytes, line, colon, "content-length")) {
                if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
                    return refuse(400, "the request's Content-Length is not a length");
                const unsigned long long n = std::stoull(value);
                if (hasLength && n != length) return refuse(400, "the request has two lengths");
                hasLength = true;
                length = n;
            } else if (sameName(bytes, line, colon, "transfer-encoding")) {
                return refuse(411, "a request's body is sent with its Content-Length");
            } else if (sameName(bytes, line, colon, "expect") && value.size() == 12 &&
                       sameName(value, 0, 12, "100-continue")) {
                f.expectsContinue = true;
                f.expectBegin = line;
                f.expectEnd = lineEnd + 1;
            }
        }
        line = lineEnd + 1;
    }
    if (length > limits.bodyBytes) {
        f.state = Framing::State::Complete;
        f.length = headersEnd;
        f.bodyTooLarge = true;
        return f;
    }
    if (bytes.size() - headersEnd < length) return f;  // Incomplete, the Expect line noted
    f.state = Framing::State::Complete;
    f.length = headersEnd + size_t(length);
    return f;
}

}  // namespace server
