// The answers' common pieces.
#include "server/api_answers.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

namespace server {

// Reads the clock in Unix milliseconds, writes such times as UTC text and fills in JSON answers;
// an error takes the same path as any other body.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string isoDate(int64_t ms) {
    // Whole seconds only: 1999 ms is written as 1970-01-01T00:00:01Z.
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void answerJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // The replace handler writes bytes that are not UTF-8 as U+FFFD; dump's default would throw on
    // them.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void answerError(httplib::Response& res, int status, const std::string& error) {
    answerJson(res, status, {{"error", error}});
}

}  // namespace server
