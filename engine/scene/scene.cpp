// Scene: a root node the size of the visible area.
#include "engine/scene/scene.h"

#include "engine/runner/director.h"
#include "engine/runner/platform_services.h"

namespace engine {

Scene* Scene::create() { return new Scene(); }

Scene::Scene() {
    platformServices().sceneMade();
    setContentSize(Director::get().getVisibleSize());
}

}  // namespace engine
