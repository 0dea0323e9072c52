// Scene: a root node the size of the visible area.
#include "engine/scene/scene.h"

#include "engine/context/engine.h"
#include "engine/context/platform_services.h"

namespace engine {

Scene* Scene::create() { return new Scene(); }

Scene::Scene() {
    platformServices().sceneMade();
    setContentSize(getEngine().visibleSize());
}

}  // namespace engine
