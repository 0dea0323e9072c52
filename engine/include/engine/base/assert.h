// ENGINE_ASSERT: loud programmer errors (a node given a second parent, an
// action run on a removed node, an unbalanced pause). The check names the
// log item it stands for (log.h's LogId):
//
//   ENGINE_ASSERT(!child->getParent(), LogId::DoubleParent, "addChild: ...");
//
// A failed check always logs the item as an error. In debug and sanitizer
// builds (LANEHOP_ENGINE_ASSERTS) it then stops the program on the spot, so
// the breach is found where it happens; elsewhere the caller goes on as its
// contract says (refusing the call, as before). The macro's value is the
// condition, for that guard:
//
//   if (!ENGINE_ASSERT(...)) return;
#pragma once

#include "engine/base/log.h"

namespace engine {

#ifdef LANEHOP_ENGINE_ASSERTS
constexpr bool kEngineAssertsStop = true;
#else
constexpr bool kEngineAssertsStop = false;
#endif

// Logs the failed check and, where asserts stop, aborts.
bool engineAssertFailed(LogId id, const char* condition, const char* file, int line, const char* message);

}  // namespace engine

#define ENGINE_ASSERT(condition, id, message) \
    ((condition) ? true : ::engine::engineAssertFailed((id), #condition, __FILE__, __LINE__, (message)))
