// The small pieces every route's answer is made of: JSON errors, the time
// of a ride as the API writes it, the boards' periods (board_periods.h).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/board_periods.h"

namespace httplib {
struct Response;
}

namespace server {

int64_t nowMs();
// "2026-12-24T07:55:00Z"
std::string isoDate(int64_t ms);

void answerJson(httplib::Response& res, int status, const nlohmann::json& body);
void answerError(httplib::Response& res, int status, const std::string& error);

}  // namespace server
