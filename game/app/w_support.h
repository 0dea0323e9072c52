// WSupport: small helpers the screens share.
#pragma once

#include <string>

#include "engine/actions/action.h"

namespace lanehop {

class WSupport {
public:
    // A frame-by-frame animation over the files pattern % first .. pattern %
    // last (printf-style, one integer conversion), delay seconds each, once.
    static engine::Animate* createAnimateFrom(const std::string& pattern, int first, int last, float delay);
};

}  // namespace lanehop
