// GameScene: the eight obstacle patterns (the ride's script) and the street
// tint. Every pattern places its first item 1000 ahead of the rider on the
// track; lane 2 lies 70 above lane 1 in the track's frame.
#include "ride/game_scene.h"
#include "ride/random_draw.h"
#include "ride/street_layout.h"

namespace lanehop {

namespace {

constexpr float kAhead = 1000;    // where every pattern starts, in track units

// By ambience 0..4; anything else is untinted.
const engine::Color3B kTints[] = {
    {255, 255, 255}, {186, 205, 255}, {253, 212, 212}, {249, 180, 180}, {150, 150, 150},
};

}  // namespace

engine::Color3B GameScene::_getColor() const {
    if (ambience < 0 || ambience >= int(sizeof kTints / sizeof kTints[0])) return engine::Color3B::white();
    return kTints[ambience];
}

void GameScene::_createScript() {
    // In the order the draw in _createItem indexes them.
    static constexpr void (GameScene::*kPatterns[])() = {
        &GameScene::_patternBoxClusters, &GameScene::_patternBoxesAcross, &GameScene::_patternRoadBlocks,
        &GameScene::_patternRoadBlocksAcross, &GameScene::_patternTrashBins, &GameScene::_patternHoles,
        &GameScene::_patternHolesAcross, &GameScene::_patternCars,
    };
    for (auto pattern : kPatterns) script.emplace_back([this, pattern] { (this->*pattern)(); });
}

void GameScene::_createItem() {
    const int pick = randomBelow(int(script.size()));
    if (!script.empty()) script[size_t(pick)]();
}

// Position, tag, tint, into the track (tag 1 in front of the rider's lane-2
// z, tag 2 behind its lane-1 z), into the list.
void GameScene::_placeItem(Item* item, engine::Vec2 at, int tag) {
    item->setPosition(at);
    item->setTag(tag);
    item->setColor(_getColor());
    trackLayer->addChild(item, tag == 1 ? 4 : -1);
    items.emplace_back(item);
}

// The four opening draws of a lane pattern, in their order.
GameScene::LaneOpening GameScene::_openLanePattern() {
    LaneOpening open;
    open.g = randomBelow(2) + 2;
    open.lane = randomBelow(2);
    open.coinRow = randomBelow(2);
    open.n = randomBelow(3) + 1;
    return open;
}

// Coins in the lane without obstacles. They carry the obstacles' tag: the
// coin test is the inverse of the obstacle test, so a coin is taken in the
// lane where it is drawn. Each coin, and the attempt that ends the row, takes
// its own draw: 4 to 6 coins.
void GameScene::_layCoinRow(int lane) {
    const float y = lane == 0 ? 76 : 6;
    for (int i = 0; i < randomBelow(3) + 4; ++i) _placeItem(Item::create(Item::Coin), {kAhead + 150.0f * i, y}, lane + 1);
}

void GameScene::_patternBoxClusters() {
    const LaneOpening open = _openLanePattern();
    if (open.coinRow == 1) _layCoinRow(open.lane);
    const float laneY = open.lane * kLaneGap;
    // One pile per j: boxes at +0, (+30 when g is 3), +20. Each box draws its
    // picture as it is made, then its own y.
    auto box = [&](float x) {
        Item* item = Item::create(Item::Box);
        const float y = float(randomBelow(20) + 10) + laneY;
        _placeItem(item, {x, y}, open.lane + 1);
    };
    for (int j = 0; j < open.n; ++j) {
        box(kAhead + 250.0f * j);
        if (open.g == 3) box(kAhead + 30 + 250.0f * j);
        box(kAhead + 20 + 250.0f * j);
    }
    nextPatternAt = distance + 250.0f * open.g + 150.0f * open.n + 1000;
}

// The lane patterns that lay one row of the same obstacle: what, how far
// apart, at which height in its lane, and how far on the next mark lies
// (per obstacle counted by n, plus a base). Holes count their own number
// with a draw per attempt; their spacing still follows n.
void GameScene::_patternRoadBlocks() { _laneRowPattern({Item::RoadBlock, 250, 23, 150, 1250, false}); }
void GameScene::_patternTrashBins() { _laneRowPattern({Item::TrashBin, 250, 72, 250, 1250, false}); }
void GameScene::_patternHoles() { _laneRowPattern({Item::Hole, 300, 6, 300, 1250, true}); }
void GameScene::_patternCars() { _laneRowPattern({Item::Car, 500, 30, 600, 1000, false}); }

void GameScene::_laneRowPattern(const LaneRow& row) {
    const LaneOpening open = _openLanePattern();
    if (open.coinRow == 1) _layCoinRow(open.lane);
    for (int j = 0; row.ownCount ? j < randomBelow(3) + 1 : j < open.n; ++j)
        _placeItem(Item::create(row.type), {kAhead + row.spacing * j, row.y + open.lane * kLaneGap}, open.lane + 1);
    nextPatternAt = distance + row.markPerN * open.n + row.markBase;
}

// The across patterns block both lanes at once (only a jump passes). Three
// draws in four they decline: nothing placed, the mark unchanged, so the
// next frame picks again.
void GameScene::_patternBoxesAcross() {
    if (randomBelow(4) != 1) return;
    Item* far = Item::create(Item::Box);
    _placeItem(far, {kAhead, float(randomBelow(20) + 80)}, 2);
    Item* near = Item::create(Item::Box);
    _placeItem(near, {kAhead, float(randomBelow(20) + 10)}, 1);
    nextPatternAt = distance + 600;
}

void GameScene::_patternRoadBlocksAcross() {
    if (randomBelow(4) != 1) return;
    _placeItem(Item::create(Item::RoadBlock), {kAhead, 93}, 2);
    _placeItem(Item::create(Item::RoadBlock), {kAhead, 23}, 1);
    nextPatternAt = distance + 600;
}

void GameScene::_patternHolesAcross() {
    if (randomBelow(4) != 1) return;
    _placeItem(Item::create(Item::Hole), {kAhead, 76}, 2);
    _placeItem(Item::create(Item::Hole), {kAhead, 6}, 1);
    nextPatternAt = distance + 600;
}

}  // namespace lanehop
