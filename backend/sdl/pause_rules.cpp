// PauseRules: the pause panel's touches and its words.
#include "backend/sdl/pause_rules.h"

namespace backend {

bool PauseRules::takes(const engine::InputEvent& event) {
    using Kind = engine::InputEvent::Kind;
    if (event.kind == Kind::KeyPressed) return false;
    if (event.kind == Kind::TouchBegan) {
        if (!paused_) return false;
        panelTouches_.insert(event.touchId);
        return true;
    }
    auto touch = panelTouches_.find(event.touchId);
    if (touch == panelTouches_.end()) return false;
    if (event.kind == Kind::TouchEnded) {
        panelTouches_.erase(touch);
        paused_ = false;  // the tap: on again (already on if a key did it first)
    }
    return true;
}

const char* PauseRules::hint() const {
    if (pausedBy_ == Input::Pad) return "START TO GO ON";
    return pointer_ == Input::Touch ? "TAP TO GO ON" : "P OR ESC TO GO ON";
}

}  // namespace backend
