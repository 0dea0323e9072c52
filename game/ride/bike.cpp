// Bike: each vehicle a body picture with its rider and up to two extra
// parts, all laid out from its row of the catalogue.
#include "ride/bike.h"

#include "engine/scene/sprite_frame.h"
#include "ride/vehicle_catalogue.h"

namespace lanehop {

namespace {

engine::Vec2 vec(LookPoint p) { return {p.x, p.y}; }

// Shows the whole picture; the sprite takes its size.
void show(engine::Sprite* sprite, const char* file) { sprite->setSpriteFrame(engine::SpriteFrame::create(file)); }

// Shows a vehicle part. Some parts are placed from overlay1's size (its
// bottom-left corner sits on the body's), so overlay1 is set up first.
void showOverlay(engine::Sprite* overlay, const OverlayLook& look, engine::Size bodySize, const engine::Sprite* overlay1) {
    if (look.place == OverlayPlace::None) return;
    show(overlay, look.picture);
    engine::Size own = overlay->getContentSize();
    engine::Size first = overlay1->getContentSize();
    engine::Vec2 at = vec(look.offset);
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
    const Vehicle* row = vehicleOf(type);
    if (!row) return;  // an unknown type keeps the look it had

    const Vehicle& look = *row;
    body->setPosition(vec(look.bodyAt));
    if (locked && look.lock) {
        rider->setVisible(false);
        show(body, look.lock);
    } else {
        rider->setVisible(true);
        show(body, look.body);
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
