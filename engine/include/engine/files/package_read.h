// Reading a file of the application package (or any file the game loads by
// name) without trusting it: only a plain file, only up to a size, and every
// failure a reason instead of an exception or a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The whole file into data. False with the reason in why when it is
// missing, not a plain file (a folder), larger than maxBytes or unreadable.
// A pipe in a file's place never blocks: it is opened without waiting for
// a writer, and refused as not a plain file.
bool readPackageFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data, std::string& why);

// The same for a file the game keeps of its own (the board, a replay), as
// text. `missing` tells a file that is not there from one that cannot be
// read. With `cut` given, a file longer than maxBytes gives its first
// maxBytes and sets *cut, instead of failing.
bool readPlainFile(const std::string& path, size_t maxBytes, std::string& text, std::string& why,
                   bool* missing = nullptr, bool* cut = nullptr);

}  // namespace engine
