// Scene: the root of one screen's node tree. The director runs one at a time.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();

protected:
    Scene();
};

}  // namespace engine
