// The installed platform services, or the empty ones.
#include "engine/runner/platform_services.h"

namespace engine {
namespace {

PlatformServices*& installed() {
    static PlatformServices* services = nullptr;
    return services;
}

}  // namespace

void setPlatformServices(PlatformServices* services) { installed() = services; }

PlatformServices& platformServices() {
    static PlatformServices none;
    return installed() ? *installed() : none;
}

}  // namespace engine
