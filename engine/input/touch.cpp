// Touch: one finger's locations.
#include "engine/input/touch.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) { return new Touch(id, location); }

void Touch::moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
}

}  // namespace engine
