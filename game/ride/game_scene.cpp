// GameScene: construction and the one-time set-up of the street, the
// heads-up display, the controls, the rider and the weather pools.
#include "app/key_controls.h"
#include "ride/game_scene.h"


#include "app/cus_sprite.h"
#include "app/inapp.h"
#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "engine/actions/action.h"
#include "engine/input/event_dispatcher.h"
#include "engine/runner/director.h"
#include "engine/scene/layer_color.h"
#include "engine/store/user_default.h"
#include "menus/menu_panel.h"
#include "ride/item_kinds.h"
#include "ride/random_draw.h"
#include "ride/street_layout.h"
#include "ride/vehicle_catalogue.h"

namespace lanehop {

namespace {

constexpr int kPoolSize = 50;
constexpr int kHudZ = 99;
// The counters' outline: the deep blue-violet of the pictures' outlines.
constexpr engine::Color4B kCounterOutline(43, 35, 80, 255);
constexpr int kCounterOutlineWidth = 3;

// Scales a sprite so its picture covers width x height.
void scaleTo(engine::Sprite* sprite, float width, float height) {
    engine::Size size = sprite->getContentSize();
    sprite->setScale(size.width > 0 ? width / size.width : 1.0f, size.height > 0 ? height / size.height : 1.0f);
}

}  // namespace

GameScene* GameScene::scene() {
    auto* ride = new GameScene();
    ride->_createScript();
    ride->_setUp();
    ride->scheduleUpdate();
    listenForKeys(ride, KeyScreen::Ride);
    return ride;
}

GameScene::GameScene()
    : engine::Scene(),
      visibleSize(engine::Director::get().getVisibleSize()),
      speed(0.0f),
      baseSpeed(18.0f),
      score(0),
      onLaneOne(true),
      vehicle(0),
      nextPatternAt(3000.0f),
      distance(0.0f),
      coins(0),
      speedEasing(50.0f),
      isAlive(true),
      ambience(0),
      isRainy(false) {
    vehicle = keys::selected();
    ambience = keys::ambience();
    int next = ambience + 1;
    engine::UserDefault::get().setIntegerForKey(keys::STATE, next >= keys::kAmbienceCount ? 0 : next);
    isRainy = ambience == 0 ? false : randomBelow(2) == 1;

    // Room for the busiest moment of a ride, so the frame step never grows a list.
    items.reserve(64);
    fallingRain.reserve(2 * kPoolSize);
    flyingTrash.reserve(2 * kPoolSize);
    rainPool.reserve(2 * kPoolSize);
    trashPool.reserve(2 * kPoolSize);
    trails.reserve(256);
    clouds.reserve(4);
    foreBushes.reserve(2);
}

// The lists let go of their elements here; the nodes go with the tree.
GameScene::~GameScene() = default;

void GameScene::_setUp() {
    WAudioControl::getInstance()->playBackgroundMusic("Music_1.mp3", true, nullptr);

    // One item of each kind, dropped at once: their pictures are loaded before the first pattern.
    for (const ItemKind& kind : kItemKinds) engine::RefPtr<Item> warmUp(Item::create(kind.type));

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return touchBegan(touch, event); };
    engine::Director::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    engine::Sprite* header = _buildBackdrop();
    _buildStrips();
    _buildHud(header);
    _buildControls();
    _buildRider();
    _fillPools();

    if (engine::UserDefault::get().getBoolForKey(keys::RECORD, true)) Inapp::getInstance()->startRecord();
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0), engine::CallFunc::create([this] { _counterScore(); })));
    _createShadow();
}

// Sky colour, sky tile, header and the grass in the lower-left corner.
engine::Sprite* GameScene::_buildBackdrop() {
    const float w = visibleSize.width, h = visibleSize.height;
    const engine::Color3B tint = _getColor();
    gameLayer = engine::Node::create();
    addChild(gameLayer);
    gameLayer->addChild(engine::LayerColor::create(engine::Color4B(70, 116, 232, 255)));

    if (CusSprite* sky = CusSprite::create("sky_tile.png")) {
        scaleTo(sky, w, h);
        sky->setPosition(w / 2, h / 2);
        sky->setColor(tint);
        gameLayer->addChild(sky);
    }
    auto* header = engine::Sprite::create("gamescene_header.png");
    header->setPosition(w / 2, h);
    gameLayer->addChild(header, kHudZ);
    if (CusSprite* corner = CusSprite::create("tile_grass.png")) {
        scaleTo(corner, 200, 200);
        corner->setPosition(100, 100);
        corner->setColor(tint);
        gameLayer->addChild(corner);
    }
    return header;
}

// The four strips along the street: grass, city, houses, road.
void GameScene::_buildStrips() {
    const engine::Color3B tint = _getColor();
    auto makeStrip = [this](float x, float y) {
        engine::Node* strip = engine::Node::create();
        strip->setPosition(x, y);
        strip->setRotation(50);
        gameLayer->addChild(strip);
        return strip;
    };

    engine::Node* grass = makeStrip(100, 330);
    for (int i = 0; i < 10; ++i) {
        auto* tile = engine::Sprite::create("grass.png");
        tile->setPosition((i - 1) * kGrassStep, 0);
        tile->setColor(tint);
        grass->addChild(tile);
        grassTiles.emplace_back(tile);
    }

    engine::Node* city = makeStrip(100, 1250);
    for (int i = 0; i < 10; ++i) {
        auto* tile = engine::Sprite::create("back_city.png");
        tile->setPosition((i - 1) * kCityStep, 0);
        tile->setRotation(-6);
        tile->setColor(tint);
        city->addChild(tile);
        cityTiles.emplace_back(tile);
    }

    engine::Node* street = makeStrip(100, 750);
    for (int i = 0; i < 30; ++i) {
        engine::Node* house = _createHouse();
        house->setPosition((i - 1) * kHouseStep, 0);
        house->setRotation(-50);  // upright on screen
        street->addChild(house);
        houses.emplace_back(house);
    }

    engine::Node* road = makeStrip(100, 730);
    for (int i = 0; i < 10; ++i) {
        auto* tile = engine::Sprite::create("road.png");
        tile->setPosition((i - 1) * kRoadStep, 0);
        tile->setColor(tint);
        road->addChild(tile);
        roadTiles.emplace_back(tile);
        const engine::Size size = tile->getContentSize();
        const int bushes = 3 + randomBelow(5);
        for (int b = 0; b < bushes; ++b) {
            auto* bush = engine::Sprite::create("back_bush.png");
            const float x = float(randomBelow(int(size.width - 250)) + 100);
            const float y = size.height + float(randomBelow(50)) - 10;
            bush->setPosition(x, y);
            bush->setColor(tint);
            tile->addChild(bush, -1);
        }
        if (i % 2 == 0) {
            auto* pole = engine::Sprite::create("back_pole.png");
            pole->setAnchorPoint({0.5f, 0.0f});
            pole->setPosition(size.width / 2, size.height - 10);
            pole->setRotation(-50);
            pole->setColor(tint);
            tile->addChild(pole, -1);
        }
    }
}

// Coin icon and label, score label inside the header.
void GameScene::_buildHud(engine::Sprite* header) {
    const float w = visibleSize.width, h = visibleSize.height;
    const engine::Color3B yellow(255, 255, 0);
    coinIcon = engine::Sprite::create("menu_coin.png");
    const engine::Size icon = coinIcon->getContentSize();
    coinIcon->setPosition(w - 100, h - icon.height / 2 - 50);
    gameLayer->addChild(coinIcon, kHudZ);

    // Clouds drift over the counters: a dark outline keeps them readable.
    coinLabel = engine::Label::createWithTTF("0", "JKPolar.ttf", 50);
    coinLabel->enableOutline(kCounterOutline, kCounterOutlineWidth);
    menus::placeBesideCoin(coinLabel, coinIcon);  // once: the ride's counter stays where "0" put it
    coinLabel->setColor(yellow);
    gameLayer->addChild(coinLabel, kHudZ);

    scoreLabel = engine::Label::createWithTTF("0", "JKPolar.ttf", 50);
    scoreLabel->enableOutline(kCounterOutline, kCounterOutlineWidth);
    scoreLabel->setPosition(header->getContentSize().width / 2, 40);
    scoreLabel->setColor(yellow);
    header->addChild(scoreLabel, kHudZ);
}

// The two touch pads and the lane and jump pictures. They take no touches:
// the scene's handler decides by the half of the screen.
void GameScene::_buildControls() {
    const float w = visibleSize.width;
    const float padWidth = w / 2 - 1;
    const engine::Vec2 leftAt(padWidth / 2, 125), rightAt(w - padWidth / 2, 125);
    for (engine::Vec2 at : {leftAt, rightAt}) {
        CusSprite* pad = CusSprite::create("screenTail.png");
        if (!pad) continue;
        scaleTo(pad, padWidth, 250);
        pad->setOpacity(75);
        pad->setPosition(at);
        addChild(pad, kHudZ);
    }
    auto* lane = engine::Sprite::create("btn_lane.png");
    lane->setPosition(leftAt);
    addChild(lane, kHudZ);
    auto* jump = engine::Sprite::create("btn_jump.png");
    jump->setPosition(rightAt);
    addChild(jump, kHudZ);
}

// The tilted track with the rider and its own ground shadow.
void GameScene::_buildRider() {
    trackLayer = engine::Node::create();
    trackLayer->setPosition(50, 750);
    trackLayer->setRotation(50);
    gameLayer->addChild(trackLayer);

    const Vehicle* row = vehicleOf(vehicle);
    bikeShadow = engine::Sprite::create(row ? row->shadow : kVehicles[0].shadow);
    bikeShadow->setScale(0.3f);
    bikeShadow->setPosition(0, 0);
    trackLayer->addChild(bikeShadow, -2);

    bike = Bike::create(1);
    bike->setScale(0.3f);
    bike->setType(vehicle);
    bike->setColor(_getColor());
    bike->setShadow(false);  // the track draws its own shadow, which jumps with the rider
    bike->setPosition(0, 0);
    trackLayer->addChild(bike, 10);
}

// Fifty rain drops and fifty trash pieces, idle and invisible until the step takes them.
void GameScene::_fillPools() {
    for (int i = 0; i < kPoolSize; ++i) {
        engine::Sprite* drop = _makeRainDrop();
        drop->setVisible(false);
        rainPool.emplace_back(drop);
    }
    for (int i = 0; i < kPoolSize; ++i) {
        engine::Sprite* piece = _makeTrashPiece();
        piece->setVisible(false);
        trashPool.emplace_back(piece);
    }
}

}  // namespace lanehop
