// The debug log: one line per call, "D/<tag>: <message>" on stderr.
// Tests can install a sink to see what was logged.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Error };

// printf-style; the message is one line.
void logDebug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logInfo(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logError(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;
// Replaces the stderr output (empty sink restores it). For tests.
void setLogSink(LogSink sink);

}  // namespace engine
