// Advertising: the platform's advertising component, as far as the game sees
// it: one request for a full-screen (interstitial) advertisement, which the
// caller does not wait for and learns nothing about.
//
// The desktop has no advertising service: its form writes one debug line.
// Tests install their own to count the requests.
#pragma once

namespace lanehop {

class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void showInterstitial() = 0;

    // The installed component (the desktop one unless replaced).
    static Advertising& get();
    // The caller keeps ownership; null puts the desktop one back.
    static void install(Advertising* component);
};

}  // namespace lanehop
