// HostStart: see host_start.h.
#include "backend/common/host_start.h"

#include "backend/common/package_search.h"
#include "engine/audio/audio_device.h"
#include "engine/files/file_utils.h"
#include "engine/runner/runner.h"

namespace backend {

// Passes each start step on to the runner, its engine or the shared file utilities, and returns
// the same object so that a host can chain the steps in order; only an empty assetsDir is
// replaced, by the package search.
HostStart& HostStart::folders(const std::string& assetsDir, const std::string& dataDir) {
    engine::FileUtils& files = engine::FileUtils::get();
    files.setAssetsPath(assetsDir.empty() ? defaultAssetsDir() : assetsDir);
    files.setWritablePath(dataDir);  // the store reads the save of a new writable folder by itself
    return *this;
}

HostStart& HostStart::sound(std::unique_ptr<engine::AudioDevice> device) {
    runner_.engine().setAudioDevice(std::move(device));
    return *this;
}

HostStart& HostStart::app(std::function<engine::Application*()> makeApp) {
    // The app is made from this factory, so it has to be set first.
    runner_.setAppFactory(std::move(makeApp));
    runner_.prepare();
    return *this;
}

bool HostStart::launch() { return runner_.init(); }

}  // namespace backend
