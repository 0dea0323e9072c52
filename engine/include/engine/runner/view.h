// View: the drawing surface as the game sees it: a name, a frame size in
// pixels (the window's), and a design resolution that maps onto it.
//
// Exact fit scales each axis on its own so the design fills the frame: the
// aspect ratio is not kept and nothing is letterboxed. The visible size is
// the design size.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class View : public Ref {
public:
    static View* createWithRect(const std::string& name, const Rect& frame, float frameZoomFactor = 1.0f);

    const std::string& getViewName() const { return name_; }
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size frame) { frame_ = frame; }  // the back-end, on resize
    float getFrameZoomFactor() const { return zoom_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    // Frame pixels per design point, per axis.
    float getScaleX() const;
    float getScaleY() const;
    // A frame pixel (origin top-left, y down) to a design point (origin
    // bottom-left, y up).
    Vec2 frameToDesign(float px, float py) const;

private:
    View(std::string name, Size frame, float zoom) : name_(std::move(name)), frame_(frame), design_(frame), zoom_(zoom) {}
    std::string name_;
    Size frame_;
    Size design_;
    float zoom_;
};

}  // namespace engine
