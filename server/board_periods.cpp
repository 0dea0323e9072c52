// The periods' starts, in Unix milliseconds (a UTC day is 86,400,000 of them).
#include "server/board_periods.h"

namespace server {

bool periodStart(const std::string& period, int64_t now, int64_t& since) {
    constexpr int64_t kDay = 86400 * 1000LL;
    const int64_t day = now / kDay;
    if (period == "day") since = day * kDay;
    else if (period == "week") since = (day - (day + 3) % 7) * kDay;  // 1 January 1970 was a Thursday
    else if (period == "all") since = 0;
    else return false;
    return true;
}

}  // namespace server
