// Replay files are untrusted input: reading one must never crash nor hang,
// an error is one line without control bytes, and a replay that reads
// well is written back to a text that reads as the same replay.
#include <cstdint>
#include <string>

#include "backend/rides/replay.h"
#include "fuzz_folder.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool sameEvents(const desktop::Replay& a, const desktop::Replay& b) {
    if (a.events.size() != b.events.size()) return false;
    for (size_t i = 0; i < a.events.size(); ++i)
        if (desktop::replayLine(a.events[i]) != desktop::replayLine(b.events[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::scratchFolder() + "/replay.txt";
    fuzzing::writeInput(path, data, size);
    desktop::Replay replay;
    std::string error;
    if (!desktop::readReplay(path, replay, error)) {
        for (unsigned char byte : error) check(byte >= ' ' && byte < 127);
        return 0;
    }
    const std::string again = fuzzing::scratchFolder() + "/again.txt";
    std::string text = desktop::replayText(replay);
    fuzzing::writeInput(again, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    desktop::Replay reread;
    check(desktop::readReplay(again, reread, error));
    check(reread.savedState == replay.savedState && sameEvents(reread, replay));
    return 0;
}
