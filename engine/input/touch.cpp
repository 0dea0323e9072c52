// Touch: one finger's locations, and a touch in a node's space (which the
// scene graph declares and leaves to the input layer above it).
#include "engine/input/touch.h"

#include "engine/scene/node.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) { return new Touch(id, location); }

void Touch::moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

}  // namespace engine
