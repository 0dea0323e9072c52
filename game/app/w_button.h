// WButton: the one button control of the menu screens. A picture that shows a
// second, pressed picture while a finger is on it and calls its callback when
// the finger is lifted over it. With the frame change switched off it can be
// an on/off switch (toggle mode) or leave its picture alone (plain mode):
//
//   change-frame  reverse  mode     on press    on release
//   true          any      push     pressed     normal
//   false         true     toggle   unchanged   the other frame; toggled flips
//   false         false    plain    unchanged   unchanged
//
// The button takes its own touches through a one-by-one listener that
// swallows what it claims, so a press on a button never reaches the screen's
// own touch handlers (its swipe).
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_frame.h"

namespace lanehop {

class WButton : public engine::Sprite {
public:
    // An empty pressed name shows the normal picture while pressed.
    static WButton* createFromResources(const std::string& normal, const std::string& pressed);

    bool initFromResources(const std::string& normal, const std::string& pressed);
    void setOnTouchFunc(std::function<void()> callback);
    // Replaces both pictures and shows the new normal one at once, whatever
    // the button's state (toggled is left as it is).
    void setFrameResources(const std::string& normal, const std::string& pressed);
    void enableChangeFrame(bool enable) { changeFrame_ = enable; }
    void enableReverse(bool enable) { reverse_ = enable; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

protected:
    WButton() = default;
    ~WButton() override;

    void _registerTouch();
    engine::Rect _getRect() const;
    // Press and release hooks; the game uses no press effect.
    void _onRunActionEffect() {}
    void _onStopActionEffect() {}

private:
    bool _hits(const engine::Touch* touch) const;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    std::function<void()> onTouch_;
    engine::RefPtr<engine::SpriteFrame> normalFrame_;
    engine::RefPtr<engine::SpriteFrame> pressedFrame_;
    bool changeFrame_ = true;
    bool toggled_ = false;
    bool reverse_ = true;
};

}  // namespace lanehop
