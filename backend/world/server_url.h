// The world server's address as the player gives it (--server URL,
// LANEHOP_SERVER): "http://HOST[:PORT]" or "https://...", with no path,
// query or user name; a '/' at its end is dropped.
#pragma once

#include <string>

namespace world {

// False with one line in error when `text` is not such an address.
bool checkServerUrl(const std::string& text, std::string& url, std::string& error);

}  // namespace world
