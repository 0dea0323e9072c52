// The store's file on the disk: reading it without trusting it, writing it
// atomically, and keeping a damaged one aside without losing an older copy.
#pragma once

#include <map>
#include <string>

namespace engine {
namespace store_file {

using Values = std::map<std::string, std::string>;

// A save is a few hundred bytes; more than this is not one of ours, and
// reading on would only cost time and memory.
constexpr size_t kMaxBytes = 64 * 1024;

// One "key = value" line (spaces around '=' optional). False with the reason
// in why when the line is not one: a key of printable ASCII without spaces
// or '=', a value "true", "false" or a decimal 32-bit integer.
bool parseLine(const std::string& line, std::string& key, std::string& value, std::string& why);
bool parseInteger(const std::string& text, int& value);

enum class ReadResult {
    Read,        // values hold every good line; damagedLines counts the rest
    Missing,     // no such file: a first run
    Unreadable,  // it exists but cannot be read; reason says why
};

struct Contents {
    Values values;
    int damagedLines = 0;
    std::string reason;  // for Unreadable
    // The bytes as they were read (for Read), the whole file unless it was
    // longer than kMaxBytes (then cut: truncated is true).
    std::string bytes;
    bool truncated = false;
};

ReadResult read(const std::string& path, Contents& contents);

// The file's text for these values: one "key = value" line each, in key
// order. The store hands it to the file writer, which replaces the file in
// one atomic step (writeFileAtomically).
std::string text(const Values& values);

// Keeps the file at path as it stands under the first free name of
// "PATH.damaged", "PATH.damaged.2", ... so an older kept copy is never
// overwritten. The new name in keptAs; false with the reason in why.
bool keepAside(const std::string& path, std::string& keptAs, std::string& why);
// The same under "PATH" + suffix, "PATH" + suffix + ".2", ...: a copy kept
// for another reason (a save a replay is about to replace).
bool keepAside(const std::string& path, const char* suffix, std::string& keptAs, std::string& why);
// The same for bytes once read from path (the file may have been saved
// again since): they are written, made durable, under the first free name.
bool keepAside(const std::string& path, const std::string& bytes, std::string& keptAs, std::string& why);

}  // namespace store_file
}  // namespace engine
