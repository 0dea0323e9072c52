// OverlayParts: what the platform's panels over the game are made of --
// buttons of the baked button pictures with a label on them, pressed as the
// game's are, and where a node lies on the screen.
#pragma once

#include <string>

#include "engine/base/types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace desktop {

// What a touch on the overlay is on.
enum class OverlayControl {
    None,
    Cancel,      // the video's CANCEL
    Close,       // the board's close button
    Watch,       // a row's WATCH (row: the row)
    Board,       // the board's panel or the video's bar, nothing on them
    MinePage,    // the board's page tabs
    WorldPage,
    Period,      // the WORLD page's TODAY, WEEK, ALL TIME (row: 0, 1, 2)
    Name,        // the WORLD page's NAME
    List,        // the WORLD page's rows, away from WATCH (a swipe scrolls them)
    FormBox,     // a form's text box
    FormOk,      // a form's SEND / OK
    FormCancel,  // a form's CANCEL
};

// A button: its picture, and the picture shown while it is pressed (none:
// it darkens instead).
struct OverlayButton {
    engine::Sprite* sprite = nullptr;
    engine::Sprite* pressedSprite = nullptr;
    explicit operator bool() const { return sprite != nullptr; }
    // The pressed look, or the normal one.
    void showPressed(bool pressed) const;
    // Where it is (design points); empty for no button.
    engine::Rect box() const;
};

// A button of the baked pictures ("overlay_button.png", ...) centred at
// `at`, with `words` on it in the title font; `pressed` may be null.
OverlayButton addOverlayButton(engine::Node* parent, const char* normal, const char* pressed, const std::string& words,
                               engine::Vec2 at);

// The content rectangle of a node, in world space (axis-aligned).
engine::Rect worldBox(const engine::Node* node);
bool overlaps(const engine::Rect& a, const engine::Rect& b);
// An empty rectangle holds nothing.
bool inside(const engine::Rect& rect, engine::Vec2 at);

// A vehicle's name on one line ("PIGGYBANK \n X2 COINS" is two in the shop).
std::string oneLine(const char* name);

}  // namespace desktop
