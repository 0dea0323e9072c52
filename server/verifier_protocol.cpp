// The verifier's answer line, written and read.
#include "server/verifier_protocol.h"

#include <sstream>

namespace server {

// Turns a ride's figures into one line of text and back, so the two sides of the pipe agree on its
// form. The reader expects the line without its newline.
std::string figuresLine(const desktop::RideFigures& f) {
    if (!f.played) {
        std::string why = f.error;
        // A line break inside the reason would end the answer early and leave the rest to be read
        // as the next ride's.
        for (char& c : why)
            if (c == '\n' || c == '\r') c = ' ';
        return "error " + why + "\n";
    }
    return "figures " + std::to_string(f.ended ? 1 : 0) + " " + std::to_string(f.frames) + " " +
           std::to_string(f.score) + " " + std::to_string(f.coins) + "\n";
}

bool readFiguresLine(const std::string& line, desktop::RideFigures& f) {
    f = desktop::RideFigures{};
    if (line.rfind("error ", 0) == 0) {
        f.error = line.substr(6);
        return true;
    }
    std::istringstream words(line);
    std::string what, extra;
    int ended = -1;
    // A missing, non-numeric or surplus word fails the line: "figures 1 900 42 7" passes, "figures
    // 1 900 42 7 x" does not.
    if (!(words >> what >> ended >> f.frames >> f.score >> f.coins) || what != "figures" || (words >> extra))
        return false;
    if (ended != 0 && ended != 1) return false;
    f.played = true;
    f.ended = ended == 1;
    return true;
}

}  // namespace server
