// The wide panel every menu screen hangs its controls on, and what the
// screens do with it alike: the slide between the main page (panel at rest,
// its right edge on the screen's right edge) and the side page on its left
// part, the top row that lifts away while a side page is open, the coin
// label that follows its icon, and the screens' sounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/runner/director.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace lanehop {

class WButton;

namespace menus {

// How far a finger travels across a vehicle carousel (home, shop) to step it once.
constexpr float kCarouselSwipe = 70;

// The carousel's swipes: a touch listener on the screen that hands each
// touch's start and moves to the screen's touchBegan and touchMoved. It goes
// with the screen.
template <class Screen>
void listenForSwipes(Screen* screen) {
    engine::EventListenerTouchOneByOne* swipes = engine::EventListenerTouchOneByOne::create();
    swipes->onTouchBegan = [screen](engine::Touch* t, engine::Event* e) { return screen->touchBegan(t, e); };
    swipes->onTouchMoved = [screen](engine::Touch* t, engine::Event* e) { screen->touchMoved(t, e); };
    engine::Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(swipes, screen);
}

// Adds the plain blue backdrop and the panel made from `file` to the scene,
// the panel at rest.
engine::Sprite* addPanel(engine::Scene* scene, const std::string& file);

// Where the panel stands with the main page shown: (W - bw/2, H/2).
engine::Vec2 panelRestPosition(const engine::Node* panel);
// Where it stands with the side page shown: (bw/2, H/2).
engine::Vec2 panelOpenPosition(const engine::Node* panel);

// The guard of every page change: a press while the panel still slides is
// ignored without a sound. Otherwise plays the click and returns true.
bool beginPageChange(const engine::Node* panel);
// The settings button becomes the close button and the panel slides right in
// 0.5 s (elastic); once it is there the button runs `onClose`.
void slideToSidePage(engine::Node* panel, WButton* settingButton, std::function<void()> onClose);
// The settings button gets its own look back and the panel slides home in
// 0.05 s; once it is there the button runs `onOpen`.
void slideToMainPage(engine::Node* panel, WButton* settingButton, std::function<void()> onOpen);

// A push button on the panel with its handler.
WButton* addButton(engine::Node* panel, const std::string& file, engine::Vec2 position, std::function<void()> onClick);

// The dark backing behind the top of the main page, a third of the screen
// wide, its top on the screen's top edge.
engine::Sprite* addCentreBacking(engine::Node* panel);

// The top row of the shop and the results screen: back button, coin icon and
// coin label, in that order (the nodes that lift away for a side page).
struct TopRow {
    WButton* backButton = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::Label* moneyLabel = nullptr;
    std::vector<engine::Node*> group() const;
};
TopRow addTopRow(engine::Node* panel, std::function<void()> onBackClick);

void setAllVisible(const std::vector<engine::Node*>& nodes, bool visible);
// The top row rises 100 points and fades out while a side page is open...
void liftTopGroup(const std::vector<engine::Node*>& group);
// ...and comes back when it closes.
void returnTopGroup(const std::vector<engine::Node*>& group);

// Places the coin label right of the coin icon, 5 points apart, whatever the
// number of digits; a number too long for the room left to the screen's
// right edge is scaled down to fit it.
void placeBesideCoin(engine::Label* moneyLabel, const engine::Node* coinIcon);
// For a count that keeps the position it was given beside the icon (the
// ride's): its left edge stays 5 points right of the icon as its digits
// grow, and it is scaled down where the room ends.
void growBesideCoin(engine::Label* coinLabel, const engine::Node* coinIcon);
// Shows the saved coins on the coin label and places it (every frame).
void showMoney(engine::Label* moneyLabel, const engine::Node* coinIcon);

// A label that fits `room` keeps its size; a longer one is scaled down to it.
void fitWidth(engine::Label* label, float room);

// A label centred on a button (3 points low, where the pictures' faces are),
// scaled down if it would run into the button's ends.
engine::Label* addButtonLabel(engine::Node* button, const std::string& text, const std::string& font, float size);

// Every menu sound is a one-shot effect.
void playEffect(const std::string& file);
// A navigation button's sounds: the click, then the whoosh of leaving.
void playLeaveSounds();
// Every move between screens is a 1 s fade.
void goTo(engine::Scene* scene);

}  // namespace menus

}  // namespace lanehop
