// GameScene: the street's decoration: random houses, the vehicle's trail,
// and the trash and rain pools.
#include <cstdio>

#include "engine/actions/action.h"
#include "ride/game_scene.h"
#include "ride/random_draw.h"
#include "ride/vehicle_catalogue.h"

namespace lanehop {

namespace {

// A house is three storeys standing on one another, each with one window
// centred across it, its top edge on the storey's top edge.
struct Storey {
    const char* picture;
    int pictures;
    const char* window;
    int windows;
};
const Storey kStoreys[] = {
    {"ground%d.png", 4, "win_ground%d.png", 7},
    {"floor%d.png", 4, "win%d.png", 7},
    {"roof%d.png", 3, "win_roof%d.png", 6},
};

// Trail marks laid per call of _createShadow; each vehicle's row names its trail.
struct TrailStyle {
    const char* picture;
    bool numbered;         // "%d": draws its number 1..3, then a tilt of -10..10 degrees
    int marks;
    engine::Vec2 offsets[6];
    double delay;          // until the next call; 0: the next frame
    bool hangsFromBottom;  // anchor at the bottom centre, opacity 100
};
const TrailStyle kTrailStyles[] = {
    /* ShopCart */ {"shopcart_%d.png", true, 1, {{0, 3}}, 0.12, false},
    /* WoodCar */ {"woodcar_%d.png", true, 1, {{0, 3}}, 0.12, false},
    /* ThreeLines */ {"trail_mountainboard8.png", false, 3, {{0, 0}, {18, 0}, {36, 0}}, 0.05, false},
    /* FourLines */ {"trail_mountainboard8.png", false, 4, {{0, 0}, {0, 6}, {18, 0}, {18, 6}}, 0.05, false},
    /* SixLines */ {"trail_mountainboard8.png", false, 6, {{0, 0}, {0, 6}, {18, 0}, {18, 6}, {36, 0}, {36, 6}}, 0.05, false},
    /* HoverGlow */ {"trail_seegway_character.png", false, 1, {{-3, -5}}, 0.0, true},
};
static_assert(sizeof kTrailStyles / sizeof kTrailStyles[0] == size_t(Trail::Count), "one style for each kind of trail");

const TrailStyle& trailStyle(int type) {
    const Vehicle* vehicle = vehicleOf(type);
    return kTrailStyles[size_t(vehicle ? vehicle->trail : Trail::SixLines)];
}

constexpr double kJumpRecheck = 0.1;  // while airborne, look again this soon

// The pool's oldest sprite, or a new one made for an empty pool.
template <class Make>
engine::Sprite* takeFromPool(std::vector<engine::RefPtr<engine::Sprite>>& pool, Make make) {
    if (pool.empty()) pool.emplace_back(make());
    engine::RefPtr<engine::Sprite> sprite = pool.front();
    pool.erase(pool.begin());
    return sprite.get();  // the scene's tree keeps it alive
}

}  // namespace

engine::Node* GameScene::_createHouse() {
    const engine::Color3B tint = _getColor();
    engine::Node* house = engine::Node::create();
    float y = 0;
    char file[32];
    for (const Storey& storey : kStoreys) {
        std::snprintf(file, sizeof file, storey.picture, randomBelow(storey.pictures) + 1);
        auto* part = engine::Sprite::create(file);
        part->setAnchorPoint({0.5f, 0.0f});
        part->setPosition(0, y);
        part->setColor(tint);
        house->addChild(part, 0);

        std::snprintf(file, sizeof file, storey.window, randomBelow(storey.windows) + 1);
        auto* window = engine::Sprite::create(file);
        const engine::Size size = part->getContentSize();
        window->setPosition(size.width / 2, size.height - window->getContentSize().height / 2);
        window->setColor(tint);
        part->addChild(window, 0);
        y += size.height;
    }
    return house;
}

void GameScene::_createShadow() {
    if (!isAlive) return;  // nothing scheduled: the trail ends with the ride
    const double delay = bike->getNumberOfRunningActions() == 0 ? _layTrail() : kJumpRecheck;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this] { _createShadow(); })));
}

// Lays one set of marks under the rider; returns the delay until the next set.
double GameScene::_layTrail() {
    const TrailStyle& style = trailStyle(bike->getType());
    const engine::Color3B tint = _getColor();
    const engine::Vec2 at = bike->getPosition();
    char file[48];
    for (int i = 0; i < style.marks; ++i) {
        float rotation = 0;
        const char* picture = style.picture;
        if (style.numbered) {
            std::snprintf(file, sizeof file, style.picture, randomBelow(3) + 1);
            picture = file;
            rotation = float(randomBelow(21) - 10);
        }
        auto* mark = engine::Sprite::create(picture);
        mark->setRotation(rotation);
        if (style.hangsFromBottom) {
            mark->setAnchorPoint({0.5f, 0.0f});
            mark->setOpacity(100);
        }
        mark->setPosition(at + style.offsets[i]);
        mark->setColor(tint);
        trackLayer->addChild(mark, 0);
        trails.emplace_back(mark);
    }
    return style.delay;
}

// A confetti piece of a random colour and shape, launched once as it is made.
engine::Sprite* GameScene::_makeTrashPiece() {
    const int colour = randomBelow(3) + 1;
    const int shape = randomBelow(7);
    char file[32];
    std::snprintf(file, sizeof file, "confetti%d_%d.png", colour, shape);
    auto* piece = engine::Sprite::create(file);
    _launchTrashPiece(piece);
    addChild(piece, 44);
    return piece;
}

// A rain drop, launched once as it is made.
engine::Sprite* GameScene::_makeRainDrop() {
    auto* drop = engine::Sprite::create("fx_rain.png");
    _launchRainDrop(drop);
    addChild(drop, 55);
    return drop;
}

// Just off the right edge, at a random height and size, in the street's tint.
void GameScene::_launchTrashPiece(engine::Sprite* piece) {
    const float w = visibleSize.width, h = visibleSize.height;
    const float y = float(randomBelow(int(h))) - h / 2 + 1;
    piece->setPosition(w + piece->getContentSize().width / 2 + 10, y);
    piece->setRotation(140);
    piece->setColor(_getColor());
    piece->setScale(float(randomBelow(31) + 1) / 100 + 0.15f);
}

// Just above the top edge, anywhere across twice the screen's width; rain
// keeps its own colour.
void GameScene::_launchRainDrop(engine::Sprite* drop) {
    const float w = visibleSize.width, h = visibleSize.height;
    const float x = float(randomBelow(int(2 * w)));
    drop->setPosition(x, h + drop->getContentSize().height / 2 + 10);
    drop->setRotation(40);
}

engine::Sprite* GameScene::_getTrash() { return takeFromPool(trashPool, [this] { return _makeTrashPiece(); }); }

engine::Sprite* GameScene::_getRain() { return takeFromPool(rainPool, [this] { return _makeRainDrop(); }); }

}  // namespace lanehop
