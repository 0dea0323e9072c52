// ENGINE_ASSERT's failure: the log item, then (where asserts stop) the end.
#include "engine/base/assert.h"

#include <cstdlib>

namespace engine {

bool engineAssertFailed(LogId id, const char* condition, const char* file, int line, const char* message) {
    logErrorItem(id, "engine", "%s (%s, at %s:%d)", message, condition, file, line);
    if (kEngineAssertsStop) std::abort();
    return false;
}

}  // namespace engine
