// The debug log: formats one line and hands it to the sink, or to stderr as
// "D/<tag>: <message>" (I/ and E/ for the other levels).
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return 'D';
        case LogLevel::Info: return 'I';
        case LogLevel::Error: return 'E';
    }
    return 'D';
}

// A log entry is one line: newlines inside the message become spaces.
void emit(LogLevel level, const char* tag, const char* fmt, va_list args) {
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, fmt, args);
    std::string message(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    const char* safeTag = tag ? tag : "";
    if (sink()) {
        sink()(level, safeTag, message);
        return;
    }
    fprintf(stderr, "%c/%s: %s\n", levelLetter(level), safeTag, message.c_str());
}

}  // namespace

void logDebug(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Debug, tag, fmt, args);
    va_end(args);
}

void logInfo(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Info, tag, fmt, args);
    va_end(args);
}

void logError(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Error, tag, fmt, args);
    va_end(args);
}

void setLogSink(LogSink s) { sink() = std::move(s); }

}  // namespace engine
