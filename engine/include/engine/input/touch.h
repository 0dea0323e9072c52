// Touch: one finger (or the mouse, or a key press standing in for a tap) in
// design points, origin bottom-left, y up.
#pragma once

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Moves the touch: the old location becomes the previous one.
    void moveTo(Vec2 location);

private:
    Touch(int id, Vec2 at) : id_(id), location_(at), previous_(at), start_(at) {}
    int id_;
    Vec2 location_, previous_, start_;
};

// What a touch handler gets beside the touch; nothing the game reads.
class Event {};

}  // namespace engine
