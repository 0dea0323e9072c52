// Item: one thing on the track: an obstacle (box, car, road block, trash
// bin, hole) that ends the ride, or a coin that is collected. Its own picture
// is its hit box; its shadow and top part are decoration.
#pragma once

#include "engine/scene/sprite.h"

namespace lanehop {

class Item : public engine::Sprite {
public:
    // The item type codes.
    enum : int { Box = 0, Car = 1, RoadBlock = 2, TrashBin = 3, Hole = 4, Coin = 5 };

    static Item* create(int type);

    virtual int getType() const;
    // The break reaction: the car's hood shakes, the hole's cap flips; the
    // other types do nothing.
    void breaks();

    const engine::Sprite* getShadow() const { return shadow; }
    const engine::Sprite* getTopPart() const { return topPart; }

protected:
    explicit Item(int type) : type(type) {}
    void setUp();

    int type;
    engine::Sprite* shadow = nullptr;
    engine::Sprite* topPart = nullptr;
};

}  // namespace lanehop
