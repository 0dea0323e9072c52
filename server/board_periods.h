// The boards' periods: "day" (since 00:00 UTC), "week" (since Monday 00:00
// UTC) and "all".
#pragma once

#include <cstdint>
#include <string>

namespace server {

constexpr const char* kPeriods[] = {"day", "week", "all"};

// When the period that holds `now` began; false for a name that is no period.
bool periodStart(const std::string& period, int64_t now, int64_t& since);

}  // namespace server
