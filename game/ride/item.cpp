// Item: each type's pictures (its row of ride/item_kinds.h) and break reaction.
#include "ride/item.h"

#include "app/w_support.h"
#include "engine/actions/action.h"
#include "engine/scene/sprite_frame.h"
#include "ride/item_kinds.h"
#include "ride/random_draw.h"

namespace lanehop {

Item* Item::create(int type) {
    auto* item = new Item(type);
    item->setUp();
    return item;
}

void Item::setUp() {
    // Only the table's codes are ever passed; any other code takes the first row rather than reading past it.
    const ItemKind* row = itemKindOf(type);
    const ItemKind& look = row ? *row : kItemKinds[0];
    const char* picture = look.picture;
    if (row && row->otherPicture) picture = randomBelow(2) == 0 ? look.picture : look.otherPicture;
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
        topPart->setPosition(look.topAt.x, look.topAt.y);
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
