// The current engine's platform services, or the empty ones.
#include "engine/context/platform_services.h"

#include "engine/context/engine.h"

namespace engine {

void setPlatformServices(PlatformServices* services) { Engine::current().setPlatformServices(services); }

PlatformServices& platformServices() {
    static PlatformServices none;  // does nothing, keeps nothing
    PlatformServices* installed = Engine::current().platformServices();
    return installed ? *installed : none;
}

}  // namespace engine
