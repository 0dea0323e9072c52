// SIGINT and SIGTERM during a headless run: SDL's own handlers turn them
// into a quit event that no headless loop reads, so the run never ended.
// While a StopSignals lives they are only noted; the loop asks after each
// frame and ends there, with the save as the last frame left it.
// SIGPIPE too: a run whose reader has gone (SHARE VIDEO's child, when the
// game that reads its progress was killed) ends the same way, cleaning up
// after itself, instead of dying at the write.
#pragma once

#include <signal.h>

namespace desktop {

class StopSignals {
public:
    StopSignals();   // installs the handlers (after SDL is started, so they win)
    ~StopSignals();  // puts the previous handlers back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to stop, or 0.
    int received() const;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    struct sigaction previousPipe_ {};
};

}  // namespace desktop
