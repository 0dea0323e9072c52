// SqlDatabase's pieces common to both databases.
#include "server/sql_database.h"

namespace server {

// Null and empty cells read as 0; a row or column out of range throws, as does text that is no
// number.
int64_t SqlResult::integer(size_t row, size_t column) const {
    const std::optional<std::string>& cell = rows.at(row).at(column);
    if (!cell || cell->empty()) return 0;
    return std::stoll(*cell);
}

SqlResult SqlDatabase::run(const char* sql, const std::vector<SqlValue>& values) {
    SqlResult result;
    // withSession returns nothing, so the result leaves through the captured reference.
    withSession([&](SqlSession& s) { result = s.run(sql, values); });
    return result;
}

}  // namespace server
