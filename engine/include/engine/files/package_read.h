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
bool readPackageFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data, std::string& why);

}  // namespace engine
