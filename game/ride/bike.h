// Bike: the rider on a vehicle, composed of a few sprites. Used by the ride,
// the home screen and the shop. It has no picture or size of its own and no
// actions of its own.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace lanehop {

class Bike : public engine::Node {
public:
    static Bike* create(int type);

    virtual int getType() const;
    virtual bool getLock() const;

    void setLock(bool locked);          // takes effect at the next setType
    void setType(int type);             // composes the look of that vehicle
    void setColor(engine::Color3B color) override;  // the node and all its parts
    // The parts, not the node itself; a whole number (setOpacity(150)) means
    // the same. The node's own opacity, which a fade action sets, stays
    // reachable as setOpacity(uint8_t) instead of being hidden.
    void setOpacity(float opacity);
    void setOpacity(int opacity) { setOpacity(float(opacity)); }
    using engine::Node::setOpacity;
    void setVisiableCharacter(bool visible);
    void setShadow(bool visible);

    // The parts, read-only, for screens and tests that look at them.
    const engine::Sprite* getShadowSprite() const { return shadow; }
    const engine::Sprite* getBody() const { return body; }
    const engine::Sprite* getRider() const { return rider; }
    const engine::Sprite* getOverlay1() const { return overlay1; }
    const engine::Sprite* getOverlay2() const { return overlay2; }

protected:
    explicit Bike(int type) : type(type) {}
    void setUp();

    int type;
    bool locked = false;
    engine::Sprite* shadow = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* rider = nullptr;
    engine::Sprite* overlay1 = nullptr;
    engine::Sprite* overlay2 = nullptr;
};

}  // namespace lanehop
