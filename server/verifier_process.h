// The verifier's own side: `lanehop-server --verifier` reads rides from its
// standard input and answers each with its figures (verifier_protocol.h),
// one at a time, until its input ends. It is one more host of the game:
// each ride is played headless on the virtual clock (ride_replayer.h).
#pragma once

#include <string>

namespace server {

// The process's main; its exit status.
int runVerifier(const std::string& assetsDir);

}  // namespace server
