// View: frame size, design resolution and the exact-fit mapping between them.
#include "engine/runner/view.h"

namespace engine {

View* View::createWithRect(const std::string& name, const Rect& frame, float frameZoomFactor) {
    return new View(name, frame.size, frameZoomFactor);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = Size(width, height);
}

float View::getScaleX() const { return design_.width > 0 ? frame_.width / design_.width : 1.0f; }

float View::getScaleY() const { return design_.height > 0 ? frame_.height / design_.height : 1.0f; }

// Frame pixels run top-down; design points bottom-up.
Vec2 View::frameToDesign(float px, float py) const {
    float sx = getScaleX(), sy = getScaleY();
    return {sx > 0 ? px / sx : px, design_.height - (sy > 0 ? py / sy : py)};
}

}  // namespace engine
