// StopSignals: a flag set from the signal handler, read between frames.
#include "backend/desktop/stop_signals.h"

namespace desktop {
namespace {

// The handler only stores the signal's number here, which is all it may safely do, and received()
// reads it.
volatile sig_atomic_t gStopSignal = 0;

void noteStop(int signal) { gStopSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so an earlier run's signal does not end this one.
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGPIPE, &action, &previousPipe_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
}

int StopSignals::received() const { return gStopSignal; }

}  // namespace desktop
