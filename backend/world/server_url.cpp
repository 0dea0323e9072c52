// checkServerUrl: the address's scheme, host and port.
#include "backend/world/server_url.h"

#include <cctype>

namespace world {

bool checkServerUrl(const std::string& text, std::string& url, std::string& error) {
    error = "'" + text + "' is not a server's address (http://HOST[:PORT])";
    std::string rest;
    if (text.rfind("http://", 0) == 0) rest = text.substr(7);
    else if (text.rfind("https://", 0) == 0) rest = text.substr(8);
    else return false;
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.size() > 255) return false;
    size_t hostEnd = rest.size();
    if (rest[0] == '[') {  // an IPv6 address
        hostEnd = rest.find(']');
        // "[]" has its bracket at index 1, so a position below 2 means an empty address.
        if (hostEnd == std::string::npos || hostEnd < 2) return false;
        for (size_t i = 1; i < hostEnd; ++i)
            if (!std::isxdigit((unsigned char)rest[i]) && rest[i] != ':' && rest[i] != '.') return false;
        ++hostEnd;
    } else {
        hostEnd = rest.find(':');
        if (hostEnd == std::string::npos) hostEnd = rest.size();
        if (hostEnd == 0) return false;
        for (size_t i = 0; i < hostEnd; ++i)
            if (!std::isalnum((unsigned char)rest[i]) && rest[i] != '-' && rest[i] != '.') return false;
    }
    if (hostEnd < rest.size()) {
        if (rest[hostEnd] != ':') return false;
        const std::string port = rest.substr(hostEnd + 1);
        // The length and digit tests come first: they keep std::stoi from throwing on text that is
        // no number or too large.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) < 1 || std::stoi(port) > 65535)
            return false;
    }
    url = text.substr(0, text.size() - (text.back() == '/' ? 1 : 0));
    error.clear();
    return true;
}

}  // namespace world
