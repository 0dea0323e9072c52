// ScoreScene: the results screen after every ride. (Declared in full by the
// menus' own code.)
#pragma once

#include "engine/scene/scene.h"

class ScoreScene : public engine::Scene {
public:
    static ScoreScene* scene();
    void setMoney(int coins);
    void setScore(int score);
    void setCharacter(int vehicle);
};
