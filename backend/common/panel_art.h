// PanelArt: the platform's own panels and buttons in the game's look -- the
// baked panel picture drawn at any size, and the palette and fonts they
// share (the board of best rides, notices, the video's progress bar, the
// REPLAY mark, the pause panel).
#pragma once

#include <string>

#include "engine/base/types.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace backend {

namespace panel {
constexpr const char* kTitleFont = "JKPolar.ttf";
constexpr const char* kTextFont = "FavoritCondC.ttf";
constexpr engine::Color4B kOutline(43, 35, 80, 255);  // the pictures' outline colour
constexpr engine::Color3B kYellow(255, 255, 0);        // the game's colour for numbers
constexpr engine::Color3B kCream(255, 244, 220);
constexpr engine::Color3B kRed(240, 68, 58);
constexpr engine::Color4B kShade(0, 0, 0, 150);        // what lies under a panel, dimmed
}  // namespace panel

// A node of `size` whose origin is its bottom-left corner, showing
// "overlay_panel.png" in nine pieces: the corners as they are, the edges
// stretched along themselves, the middle both ways.
engine::Node* makePanel(engine::Size size);

// A label in the game's look, anchored at (anchorX, 0.5) at `at`; an
// outline in the pictures' colour when outline > 0.
engine::Label* makeText(engine::Node* parent, const std::string& words, const char* font, float size, engine::Vec2 at,
                        float anchorX = 0.5f, int outline = 0);

// Scales a label down (never up) so that it is at most `room` wide.
void fitWidth(engine::Label* label, float room);

}  // namespace backend
