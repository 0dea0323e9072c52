// HomeScene: the title screen. (Declared in full by the menus' own code.)
#pragma once

#include "engine/scene/scene.h"

class HomeScene : public engine::Scene {
public:
    static HomeScene* scene();
};
