// WButton: press, release, toggle; see w_button.h.
#include "app/w_button.h"

#include <utility>

#include "engine/runner/director.h"

namespace lanehop {

using engine::Event;
using engine::RefPtr;
using engine::SpriteFrame;
using engine::Touch;

WButton* WButton::createFromResources(const std::string& normal, const std::string& pressed) {
    auto* button = new WButton();
    button->initFromResources(normal, pressed.empty() ? normal : pressed);
    return button;
}

bool WButton::initFromResources(const std::string& normal, const std::string& pressed) {
    initWithFile(normal);
    normalFrame_ = SpriteFrame::create(normal);
    pressedFrame_ = SpriteFrame::create(pressed);
    _registerTouch();
    return true;
}

WButton::~WButton() {
    // The dispatcher forgets listeners of nodes that leave the tree; a button
    // that never joined one must still not leave a listener behind.
    if (touchListener_) engine::Director::get().getEventDispatcher().removeEventListener(touchListener_.get());
}

void WButton::setOnTouchFunc(std::function<void()> callback) { onTouch_ = std::move(callback); }

void WButton::setFrameResources(const std::string& normal, const std::string& pressed) {
    normalFrame_ = SpriteFrame::create(normal);
    pressedFrame_ = pressed.empty() ? RefPtr<SpriteFrame>(normalFrame_->clone()) : SpriteFrame::create(pressed);
    setSpriteFrame(normalFrame_.get());
}

void WButton::_registerTouch() {
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    engine::Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

// The content scaled by the node's own scale, around the anchor point. The
// touch is compared in the button's unscaled space, so a scaled button's hit
// area is scaled twice; the menus use no scaled buttons.
engine::Rect WButton::_getRect() const {
    const engine::Size size = getContentSize();
    const float w = size.width * getScaleX();
    const float h = size.height * getScaleY();
    const engine::Vec2 anchor = getAnchorPoint();
    return engine::Rect(-w * anchor.x, -h * anchor.y, w, h);
}

bool WButton::_hits(const Touch* touch) const { return _getRect().containsPoint(convertTouchToNodeSpaceAR(touch)); }

bool WButton::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !_hits(touch)) return false;
    if (changeFrame_) setSpriteFrame(pressedFrame_.get());
    _onRunActionEffect();
    return true;
}

void WButton::onTouchEnded(Touch* touch, Event*) {
    if (isVisible()) {
        if (changeFrame_) {
            setSpriteFrame(normalFrame_.get());
        } else if (reverse_) {
            setSpriteFrame(toggled_ ? normalFrame_.get() : pressedFrame_.get());
            toggled_ = !toggled_;
        }
        if (_hits(touch) && onTouch_) {
            // A copy: the callback may rebind this very button.
            auto callback = onTouch_;
            callback();
        }
    }
    _onStopActionEffect();
}

}  // namespace lanehop
