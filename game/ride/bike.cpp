// Bike: the thirteen vehicles, each a body picture with its rider and up to
// two extra parts, all laid out from one table.
#include "ride/bike.h"

#include "engine/scene/sprite_frame.h"

namespace lanehop {

// Where an overlay's centre goes in the body's frame (origin at the body's
// bottom-left corner): a fixed point, or a point measured from a size.
namespace {

enum class OverlayPlace {
    None,          // the type has no such part
    Fixed,         // at offset
    BodyTop,       // centred across the body, its top edge on the body's top edge
    BodyCentreX,   // offset.x right of the body's centre line, at offset.y
    Overlay1Centre // offset from the centre of overlay1's size (its bottom-left on the body's)
};

struct OverlayLook {
    OverlayPlace place;
    const char* picture;
    engine::Vec2 offset;
    float rotation;
    int z;
};

constexpr OverlayLook kNone = {OverlayPlace::None, nullptr, {}, 0, 0};

struct VehicleLook {
    const char* vehicle;
    engine::Vec2 bodyAt;       // in the Bike's frame, the body's bottom centre
    const char* rider;
    engine::Vec2 riderOffset;  // right of the body's centre line, above its bottom edge
    int riderZ;
    const char* lock;          // none for the free vehicle
    const char* shadow;
    OverlayLook overlay1, overlay2;
};

// Picture numbers are the type code + 1. Rider 1 ("char1...") rides the even
// types from 2 up, rider 2 type 0 and the odd types.
const VehicleLook kLooks[] = {
    {"shoppingcart_1.png", {-20, -15}, "char2b.png", {60, 45}, 0, nullptr, "img_item_1_shadow.png",
     {OverlayPlace::BodyTop, "shoppingcart_2.png", {0, 0}, 0, 1}, kNone},
    {"mountainboard.png", {0, -20}, "char2d.png", {-15, 45}, 0, "img_item_2_lock.png", "img_item_2_shadow.png", kNone, kNone},
    {"beertank.png", {0, -20}, "char1b.png", {5, 105}, 0, "img_item_3_lock.png", "img_item_3_shadow.png", kNone, kNone},
    {"scooter_1.png", {0, -4}, "char2a.png", {5, 50}, 1, "img_item_4_lock.png", "img_item_4_shadow.png",
     {OverlayPlace::BodyCentreX, "scooter_2.png", {-45, 95}, 0, 0}, kNone},
    {"pony.png", {-35, -15}, "char1a.png", {5, 40}, 1, "img_item_5_lock.png", "img_item_5_shadow.png",
     {OverlayPlace::Fixed, "pony_knight1.png", {247, 215}, 30, 0},
     {OverlayPlace::Fixed, "pony_knight2.png", {170, 170}, -65, 2}},
    {"longboard.png", {0, -20}, "char2d.png", {-15, 45}, 0, "img_item_6_lock.png", "img_item_6_shadow.png", kNone, kNone},
    {"dirtbuggy_1.png", {-5, -35}, "char1b.png", {25, 55}, 0, "img_item_7_lock.png", "img_item_7_shadow.png",
     {OverlayPlace::Overlay1Centre, "dirtbuggy_2.png", {0, 0}, 0, 1},
     {OverlayPlace::Overlay1Centre, "dirtbuggy_3.png", {-50, -43}, 0, 2}},
    {"seegway_1.png", {-10, -18}, "char2a.png", {-60, 65}, 0, "img_item_8_lock.png", "img_item_8_shadow.png",
     {OverlayPlace::Overlay1Centre, "seegway_2.png", {0, 0}, 0, 1},
     {OverlayPlace::Overlay1Centre, "seegway_3.png", {25, -85}, 0, 2}},
    {"banana.png", {-10, -25}, "char1a.png", {0, 0}, 0, "img_item_9_lock.png", "img_item_9_shadow.png", kNone, kNone},
    {"woodencar_1.png", {5, -36}, "char2c.png", {-20, 85}, 0, "img_item_10_lock.png", "img_item_10_shadow.png",
     {OverlayPlace::Overlay1Centre, "woodencar_2.png", {0, 0}, 0, 1}, kNone},
    {"bathtub_1.png", {-20, -20}, "char1b.png", {20, 45}, 0, "img_item_11_lock.png", "img_item_11_shadow.png",
     {OverlayPlace::Overlay1Centre, "bathtub_2.png", {0, 0}, 0, 1}, kNone},
    {"hoverboard.png", {-35, -5}, "char2d_longb.png", {20, 25}, 0, "img_item_12_lock.png", "img_item_12_shadow.png", kNone, kNone},
    {"piggybank.png", {-20, -5}, "char1a.png", {20, 30}, 0, "img_item_13_lock.png", "img_item_13_shadow.png", kNone, kNone},
};
constexpr int kTypeCount = int(sizeof kLooks / sizeof kLooks[0]);

// Shows the whole picture; the sprite takes its size.
void show(engine::Sprite* sprite, const char* file) { sprite->setSpriteFrame(engine::SpriteFrame::create(file)); }

// Shows a vehicle part. Some parts are placed from overlay1's size (its
// bottom-left corner sits on the body's), so overlay1 is set up first.
void showOverlay(engine::Sprite* overlay, const OverlayLook& look, engine::Size bodySize, const engine::Sprite* overlay1) {
    if (look.place == OverlayPlace::None) return;
    show(overlay, look.picture);
    engine::Size own = overlay->getContentSize();
    engine::Size first = overlay1->getContentSize();
    engine::Vec2 at = look.offset;
    switch (look.place) {
        case OverlayPlace::BodyTop: at = {bodySize.width / 2, bodySize.height - own.height / 2}; break;
        case OverlayPlace::BodyCentreX: at = {bodySize.width / 2 + look.offset.x, look.offset.y}; break;
        case OverlayPlace::Overlay1Centre: at = {first.width / 2 + look.offset.x, first.height / 2 + look.offset.y}; break;
        case OverlayPlace::Fixed:
        case OverlayPlace::None: break;
    }
    overlay->setPosition(at);
    overlay->setRotation(look.rotation);
    overlay->setLocalZOrder(look.z);
    overlay->setVisible(true);
}

}  // namespace

Bike* Bike::create(int type) {
    auto* bike = new Bike(type);
    bike->setUp();
    return bike;
}

void Bike::setUp() {
    body = engine::Sprite::create("img_item_2_lock.png");
    body->setAnchorPoint({0.5f, 0.0f});
    body->setPosition(0, 20);
    addChild(body, 1);
    shadow = engine::Sprite::create("img_item_2_shadow.png");
    shadow->setPosition(0, 0);
    addChild(shadow, -1);
    overlay1 = engine::Sprite::create();
    body->addChild(overlay1, 1);
    overlay2 = engine::Sprite::create();
    body->addChild(overlay2, 2);
    rider = engine::Sprite::create();
    body->addChild(rider, 0);
    setType(type);
}

int Bike::getType() const { return type; }
bool Bike::getLock() const { return locked; }
void Bike::setLock(bool lock) { locked = lock; }

void Bike::setType(int newType) {
    type = newType;
    for (engine::Sprite* overlay : {overlay1, overlay2}) {
        overlay->setVisible(false);
        overlay->setRotation(0);
    }
    if (type < 0 || type >= kTypeCount) return;  // an unknown type keeps the look it had

    const VehicleLook& look = kLooks[type];
    body->setPosition(look.bodyAt);
    if (locked && look.lock) {
        rider->setVisible(false);
        show(body, look.lock);
    } else {
        rider->setVisible(true);
        show(body, look.vehicle);
        show(rider, look.rider);
        engine::Size bodySize = body->getContentSize(), riderSize = rider->getContentSize();
        rider->setPosition(bodySize.width / 2 + look.riderOffset.x, riderSize.height / 2 + look.riderOffset.y);
        rider->setLocalZOrder(look.riderZ);
        showOverlay(overlay1, look.overlay1, bodySize, overlay1);
        showOverlay(overlay2, look.overlay2, bodySize, overlay1);
    }
    show(shadow, look.shadow);
}

void Bike::setColor(engine::Color3B color) {
    engine::Node::setColor(color);
    for (engine::Sprite* part : {body, shadow, overlay1, overlay2, rider}) part->setColor(color);
}

void Bike::setOpacity(float opacity) {
    auto value = uint8_t(int(opacity) & 0xFF);  // whole number, low 8 bits
    for (engine::Sprite* part : {body, shadow, overlay1, overlay2, rider}) part->setOpacity(value);
}

void Bike::setVisiableCharacter(bool visible) { rider->setVisible(visible); }
void Bike::setShadow(bool visible) { shadow->setVisible(visible); }

}  // namespace lanehop
