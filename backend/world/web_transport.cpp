// WebTransport: the calls into the page's world.js (window.lanehopWorld).
#include "backend/world/web_transport.h"

#include <emscripten.h>

namespace world {
namespace {

// Passes requests to the page's JavaScript and copies its answers back into C++ strings. Text
// crosses in two steps: a first call gives its length in UTF-8 bytes, then a second fills a buffer
// of that size plus one. take() relies on the order of its calls, since lanehop_world_next only
// peeks at an answer and lanehop_world_take_text removes it.
EM_JS(int, lanehop_world_server_length, (), {
    var w = window.lanehopWorld;
    return w && w.server() ? lengthBytesUTF8(w.server()) : 0;
});
EM_JS(void, lanehop_world_server_copy, (char* out, int size), {
    stringToUTF8(window.lanehopWorld.server(), out, size);
});
EM_JS(void, lanehop_world_send, (const char* server, int id, const char* method, const char* path, const char* body, int sign), {
    window.lanehopWorld.send(UTF8ToString(server), id, UTF8ToString(method), UTF8ToString(path), UTF8ToString(body), !!sign);
});
EM_JS(int, lanehop_world_ready, (), { return window.lanehopWorld ? window.lanehopWorld.ready() : 0; });
EM_JS(int, lanehop_world_in_flight, (), { return window.lanehopWorld ? window.lanehopWorld.inFlight() : 0; });
// The next answer: id, status and Retry-After into fields[0..2]; its body's
// length in UTF-8 bytes (the problem's when the status is 0).
EM_JS(int, lanehop_world_next, (int* fields), {
    var a = window.lanehopWorld.peek();
    HEAP32[(fields >> 2) + 0] = a.id;
    HEAP32[(fields >> 2) + 1] = a.status;
    HEAP32[(fields >> 2) + 2] = a.retryAfter;
    return lengthBytesUTF8(a.text);
});
EM_JS(void, lanehop_world_take_text, (char* out, int size), {
    stringToUTF8(window.lanehopWorld.shift().text, out, size);
});

}  // namespace

WebTransport::WebTransport(std::string server) : server_(std::move(server)) {}

std::string WebTransport::pageServer() {
    const int size = lanehop_world_server_length();
    if (size <= 0) return {};
    // stringToUTF8 ends the text with a NUL, so the buffer is one byte longer than the text; the
    // resize below cuts that byte off again.
    std::string text(size_t(size) + 1, '\0');
    lanehop_world_server_copy(&text[0], size + 1);
    text.resize(size_t(size));
    return text;
}

void WebTransport::send(WorldRequest request) {
    lanehop_world_send(server_.c_str(), request.id, request.method.c_str(), request.path.c_str(), request.body.c_str(),
                       request.sign ? 1 : 0);
}

bool WebTransport::take(std::vector<WorldAnswer>& into) {
    // Cleared even when nothing has arrived, so the caller never sees old answers.
    into.clear();
    int count = lanehop_world_ready();
    if (count <= 0) return false;
    for (; count > 0; --count) {
        int fields[3] = {0, 0, 0};
        // fields is a byte address; the script shifts it right by 2 to index HEAP32, which counts
        // in 4-byte ints.
        const int size = lanehop_world_next(fields);
        std::string text(size_t(size) + 1, '\0');
        lanehop_world_take_text(&text[0], size + 1);
        text.resize(size_t(size));
        WorldAnswer answer;
        answer.id = fields[0];
        answer.status = fields[1];
        answer.retryAfter = fields[2];
        // Status 0 means no HTTP answer came, and the text then says why.
        if (answer.status == 0) answer.problem = std::move(text);
        else answer.body = std::move(text);
        into.push_back(std::move(answer));
    }
    return true;
}

int WebTransport::inFlight() const { return lanehop_world_in_flight(); }

}  // namespace world
