// App: the application object the engine calls at launch, when the game goes
// to the background and when it comes back. It applies the first-run
// defaults and the sound switches, fixes the drawing surface and runs the
// first screen. No game logic lives here.
#pragma once

#include <cstdint>

#include "engine/runner/application.h"

namespace lanehop {

class App : public engine::Application {
public:
    App();
    ~App() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // The portrait design, also the size of the window made at launch.
    int32_t designHeight;
    int32_t designWidth;
};

}  // namespace lanehop
