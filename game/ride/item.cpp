// Item: each type's pictures and break reaction.
#include "ride/item.h"

#include "app/w_support.h"
#include "engine/actions/action.h"
#include "engine/scene/sprite_frame.h"
#include "ride/random_draw.h"

namespace lanehop {

namespace {

struct ItemLook {
    const char* picture;  // a box draws between two
    const char* shadow;   // none for holes and coins
    // Shadow centre in the item's frame: (width / 2 + shadowDx, height * shadowHeightShare + shadowDy).
    float shadowDx, shadowHeightShare, shadowDy;
    const char* topPart;  // the car's hood, the hole's cap
    engine::Vec2 topAt;
};

const ItemLook kLooks[] = {
    {"obs_box1.png", "obs_box_shadow.png", 30, 0.0f, 6, nullptr, {}},
    {"obs_car.png", "obs_car_shadow.png", 30, 0.0f, 20, "obs_car_hood.png", {122, 63}},
    {"obs_roadblock.png", "obs_roadblock_shadow.png", 5, 0.5f, -22, nullptr, {}},
    {"obs_trashbin.png", "obs_trashbin_shadow.png", 30, 0.0f, 22, nullptr, {}},
    {"obst_hole.png", nullptr, 0, 0.0f, 0, "obs_hole_cap.png", {200, 0}},
    {"coin1.png", nullptr, 0, 0.0f, 0, nullptr, {}},
};
constexpr int kTypeCount = int(sizeof kLooks / sizeof kLooks[0]);

}  // namespace

Item* Item::create(int type) {
    auto* item = new Item(type);
    item->setUp();
    return item;
}

void Item::setUp() {
    // Only 0..5 are ever passed; any other code takes the first row rather than reading past the table.
    const ItemLook& look = kLooks[(type >= 0 && type < kTypeCount) ? type : 0];
    const char* picture = look.picture;
    if (type == Box) picture = randomBelow(2) == 0 ? "obs_box1.png" : "obs_box2.png";
    initWithFile(picture);
    if (type == Coin) runAction(engine::RepeatForever::create(WSupport::createAnimateFrom("coin%d.png", 1, 6, 0.1f)));

    shadow = engine::Sprite::create();
    addChild(shadow, -1);
    engine::Size size = getContentSize();
    if (look.shadow) {
        shadow->setSpriteFrame(engine::SpriteFrame::create(look.shadow));
        shadow->setPosition(size.width / 2 + look.shadowDx, size.height * look.shadowHeightShare + look.shadowDy);
    }

    topPart = engine::Sprite::create();
    topPart->setAnchorPoint({0.5f, 0.0f});
    addChild(topPart, 1);
    if (look.topPart) {
        topPart->setSpriteFrame(engine::SpriteFrame::create(look.topPart));
        topPart->setPosition(look.topAt);
    }
}

int Item::getType() const { return type; }

void Item::breaks() {
    using namespace engine;
    if (type == Car) {
        // Net zero turn per shake, so the hood ends where it started.
        auto* shake = Sequence::create(RotateBy::create(0.05, 10), RotateBy::create(0.05, -20), RotateBy::create(0.05, 10));
        topPart->runAction(Repeat::create(shake, 5));
    } else if (type == Hole) {
        float middle = getContentSize().width / 2;
        topPart->setPosition(middle, 100);
        topPart->runAction(Spawn::create(Repeat::create(RotateBy::create(0.1, 180), 4),
                                         Sequence::create(DelayTime::create(0.4), MoveTo::create(0.1, Vec2(middle, 0)))));
    }
}

}  // namespace lanehop
