// HostStart: the start of a host, written once. Every host (the window, the
// headless runner, the browser page) starts the engine in this order:
//
//   1. folders(): the package's folder, then the writable folder (the store
//      reads the save there as the folder is set);
//   2. sound(): the engine's sound device (the app's audio service asks for
//      it as soon as the app is made);
//   3. app(): the native entry -- the app is made and names the drawing
//      surface's attributes;
//   4. the host makes its drawing surface with them (DrawSurface);
//   5. launch(): launch finished -- the app sets the view and the frame
//      interval and runs the first scene; the host then fits its surface to
//      the view the app made.
//
//   HostStart start(runner);
//   start.folders(assets, data).sound(std::move(device)).app(makeApp);
//   surface.makeOffscreen(...);
//   start.launch();
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Application;
class AudioDevice;
class Runner;
}

namespace backend {

class HostStart {
public:
    explicit HostStart(engine::Runner& runner) : runner_(runner) {}

    // The package (empty: the baked package for this binary, defaultAssetsDir)
    // and the writable folder.
    HostStart& folders(const std::string& assetsDir, const std::string& dataDir);
    HostStart& sound(std::unique_ptr<engine::AudioDevice> device);
    HostStart& app(std::function<engine::Application*()> makeApp);
    // False when the app refused to launch.
    bool launch();

private:
    engine::Runner& runner_;
};

}  // namespace backend
