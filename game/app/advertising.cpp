/*
 * Holds the current component in a plain pointer that starts at a static desktop object; whoever
 * installs another must install null before destroying it.
 */
#include "app/advertising.h"

#include "engine/base/log.h"

namespace lanehop {

namespace {

class DesktopAdvertising : public Advertising {
public:
    void showInterstitial() override { engine::logDebug("ads", "full-screen advertisement requested"); }
};

DesktopAdvertising desktop;
Advertising* installed = &desktop;

}  // namespace

Advertising& Advertising::get() { return *installed; }

void Advertising::install(Advertising* component) { installed = component ? component : &desktop; }

}  // namespace lanehop
