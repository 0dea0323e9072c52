// The debug log: formats one line and hands it to the sink, or to stderr as
// "D/<tag>: <message>" (I/ and E/ for the other levels).
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

// The log's one sink (stderr when empty), like stderr itself shared by
// every engine of the process.
LogEntrySink& sink() {
    static LogEntrySink s;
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
void emit(LogLevel level, LogId id, const char* tag, const char* fmt, va_list args) {
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, fmt, args);
    std::string message(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    const char* safeTag = tag ? tag : "";
    if (sink()) {
        const std::string tagText(safeTag);
        sink()(LogEntry{level, id, tagText, message});
        return;
    }
    fprintf(stderr, "%c/%s: %s\n", levelLetter(level), safeTag, message.c_str());
}

}  // namespace

void logDebug(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Debug, LogId::None, tag, fmt, args);
    va_end(args);
}

void logInfo(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Info, LogId::None, tag, fmt, args);
    va_end(args);
}

void logError(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Error, LogId::None, tag, fmt, args);
    va_end(args);
}

void logErrorItem(LogId id, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Error, id, tag, fmt, args);
    va_end(args);
}

void logInfoItem(LogId id, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Info, id, tag, fmt, args);
    va_end(args);
}

void setLogEntrySink(LogEntrySink s) { sink() = std::move(s); }

void setLogSink(LogSink s) {
    if (!s) {
        sink() = nullptr;
        return;
    }
    sink() = [plain = std::move(s)](const LogEntry& e) { plain(e.level, e.tag, e.message); };
}

}  // namespace engine
