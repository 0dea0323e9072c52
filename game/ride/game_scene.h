// GameScene: the ride. (Declared in full by the ride's own code.)
#pragma once

#include "engine/scene/scene.h"

class GameScene : public engine::Scene {
public:
    static GameScene* scene();
};
