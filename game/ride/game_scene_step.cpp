// GameScene: the frame step. In one fixed order: speed and distance (and the
// next pattern once the distance passes its mark), the counters, weather
// spawns, every moving list, then the items and their collisions with the
// rider. All motion is per frame.
#include <cmath>
#include <cstdio>

#include "app/w_audio_control.h"
#include "engine/actions/action.h"
#include "menus/menu_panel.h"
#include "ride/game_scene.h"
#include "ride/item_kinds.h"
#include "ride/random_draw.h"
#include "ride/street_layout.h"

namespace lanehop {

namespace {

constexpr float kPi = 3.14159265358979f;
const float kCos50 = std::cos(50 * kPi / 180);
const float kSin50 = std::sin(50 * kPi / 180);

// Moves a wrapped tile behind the last one of its strip, keeping strip order.
template <class T>
void wrapToEnd(std::vector<engine::RefPtr<T>>& strip, size_t i, float step) {
    engine::RefPtr<T> tile = strip[i];
    tile->setPositionX(strip.back()->getPositionX() + step);
    strip.erase(strip.begin() + long(i));
    strip.push_back(std::move(tile));
}

// Takes a sprite out of a flying list and parks it, invisible, in its pool.
void park(std::vector<engine::RefPtr<engine::Sprite>>& flying, size_t i, std::vector<engine::RefPtr<engine::Sprite>>& pool) {
    flying[i]->setVisible(false);
    pool.push_back(std::move(flying[i]));
    flying.erase(flying.begin() + long(i));
}

// The one walk of every moving list: from its last element down, so an
// element moved to the end or taken out is not visited twice. `step` moves
// an element and says whether it has passed its edge; `leave` then deals
// with it by its place in the list.
template <class T, class Step, class Leave>
void moveList(std::vector<engine::RefPtr<T>>& list, Step step, Leave leave) {
    for (size_t i = list.size(); i-- > 0;)
        if (step(*list[i])) leave(i);
}

// Takes an element out of the tree and the list.
template <class T>
void removeAt(std::vector<engine::RefPtr<T>>& list, size_t i) {
    list[i]->removeFromParent();
    list.erase(list.begin() + long(i));
}

void setLabelNumber(engine::Label* label, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

void play(const char* effect) { WAudioControl::getInstance()->playEffectSound(effect, false, nullptr); }

}  // namespace

void GameScene::update(float /*dt*/) {
    float bonus = float(score) / 20;
    if (bonus > 10) bonus = 10;
    const float target = baseSpeed == 0 ? 0 : bonus + baseSpeed;
    speed += (target - speed) / speedEasing;
    distance += speed;
    if (distance > nextPatternAt) _createItem();

    setLabelNumber(scoreLabel, score);
    setLabelNumber(coinLabel, coins);
    menus::growBesideCoin(coinLabel, coinIcon);

    _spawnWeather();
    _moveLists();
    _stepItems();
}

// One rain drop every other frame on average (rainy rides only), one trash
// piece every tenth.
void GameScene::_spawnWeather() {
    if (isRainy && randomBelow(2) == 0) {
        engine::Sprite* drop = _getRain();
        drop->setVisible(true);
        _launchRainDrop(drop);
        fallingRain.emplace_back(drop);
    }
    if (randomBelow(10) == 9) {
        engine::Sprite* piece = _getTrash();
        piece->setVisible(true);
        _launchTrashPiece(piece);
        flyingTrash.emplace_back(piece);
    }
}

void GameScene::_moveLists() {
    moveList(fallingRain, [](engine::Sprite& drop) {
        drop.setPosition(drop.getPosition() + engine::Vec2(-kCos50, -kSin50) * 30);
        return drop.getPositionY() < -drop.getContentSize().height / 2;
    }, [this](size_t i) { park(fallingRain, i, rainPool); });
    moveList(flyingTrash, [](engine::Sprite& piece) {
        piece.setPosition(piece.getPosition() + engine::Vec2(-kCos50, kSin50) * (piece.getScale() * 60));
        return piece.getPositionX() < -piece.getContentSize().width / 2;
    }, [this](size_t i) { park(flyingTrash, i, trashPool); });
    moveList(grassTiles, [this](engine::Sprite& tile) {
        tile.setPositionX(tile.getPositionX() - speed);
        return tile.getPositionX() < -tile.getContentSize().width / 2;
    }, [this](size_t i) { wrapToEnd(grassTiles, i, kGrassStep); });
    moveList(trails, [this](engine::Sprite& mark) {
        const float r = mark.getRotation() * kPi / 180;
        mark.setPosition(mark.getPosition() + engine::Vec2(-std::cos(r), std::sin(r)) * speed);
        return mark.getPositionX() < -500;
    }, [this](size_t i) { removeAt(trails, i); });
    moveList(roadTiles, [this](engine::Sprite& tile) {
        tile.setPositionX(tile.getPositionX() - speed);
        return tile.getPositionX() < -tile.getContentSize().width / 2 - 100;
    }, [this](size_t i) { wrapToEnd(roadTiles, i, kRoadWrapStep); });
    moveList(houses, [this](engine::Node& house) {
        house.setPositionX(house.getPositionX() - speed * 0.3f);
        return house.getPositionX() < -300;
    }, [this](size_t i) { wrapToEnd(houses, i, kHouseStep); });
    moveList(cityTiles, [this](engine::Sprite& tile) {
        tile.setPositionX(tile.getPositionX() - speed * 0.05f);
        return tile.getPositionX() < -300;
    }, [this](size_t i) {
        wrapToEnd(cityTiles, i, kCityStep);
        _spawnAfterCityWrap();
    });
    moveList(clouds, [this](engine::Sprite& cloud) {
        const float scale = cloud.getScale();
        cloud.setPosition(cloud.getPosition() + engine::Vec2(-speed * 0.035f * scale, speed * 0.05f * scale));
        return cloud.getPositionY() > visibleSize.height + cloud.getContentSize().height / 2 + 5;
    }, [this](size_t i) { removeAt(clouds, i); });
    moveList(foreBushes, [this](engine::Sprite& bush) {
        bush.setPosition(bush.getPosition() + engine::Vec2(-speed * kCos50, speed * kSin50));
        return bush.getPositionX() < -bush.getContentSize().width / 2 - 5;
    }, [this](size_t i) { removeAt(foreBushes, i); });
}

// A few clouds when the sky is empty, else a bush in front when none is there.
void GameScene::_spawnAfterCityWrap() {
    const float w = visibleSize.width, h = visibleSize.height;
    const engine::Color3B tint = _getColor();
    if (randomBelow(2) == 0 && clouds.empty()) {
        const int count = 1 + randomBelow(3);
        for (int c = 0; c < count; ++c) {
            auto* cloud = engine::Sprite::create("cloud.png");
            const float x = w + cloud->getContentSize().width / 2 + 10 + float(randomBelow(50));
            const float y = h - 300 + float(randomBelow(50)) - 24;
            cloud->setPosition(x, y);
            cloud->setScale(float(randomBelow(6)) / 10 + 0.5f);
            cloud->setColor(tint);
            addChild(cloud);
            clouds.emplace_back(cloud);
        }
    } else if (foreBushes.empty()) {
        char file[32];
        std::snprintf(file, sizeof file, "fore_bush%d.png", randomBelow(3));
        auto* bush = engine::Sprite::create(file);
        bush->setPosition(600, -bush->getContentSize().height / 2 - 100);
        bush->setColor(tint);
        gameLayer->addChild(bush);
        foreBushes.emplace_back(bush);
    }
}

// Items move towards the rider; the rider counts as the single point of its
// position in the track. Obstacles hit in their own lane; coins carry the
// other lane's tag, so their test is the inverse.
void GameScene::_stepItems() {
    const engine::Vec2 rider = bike->getPosition();
    for (size_t i = items.size(); i-- > 0;) {
        Item* item = items[i].get();
        const int tag = item->getTag();
        item->setLocalZOrder(tag == 1 ? 4 : -1);
        item->setPositionX(item->getPositionX() - speed);
        if (item->getPositionX() < -1000) {
            trackLayer->removeChild(item);
            items.erase(items.begin() + long(i));
            continue;
        }
        if (!isAlive) return;  // after the crash nothing is tested any more
        if (!item->getBoundingBox().containsPoint(rider)) continue;

        const int type = item->getType();
        const bool inRiderLane = (tag == 1 && onLaneOne) || (tag == 2 && !onLaneOne);
        if (isObstacle(type) && inRiderLane) {
            _crash(item);
        } else if (isCoin(type) && !inRiderLane && (tag == 1 || tag == 2)) {
            _pickUp(i);
        }
    }
}

void GameScene::_crash(Item* item) {
    using namespace engine;
    const int type = item->getType();
    const ItemKind* kind = itemKindOf(type);

    isAlive = false;
    _captionScene();
    if (kind && kind->otherCrashSound)
        play(randomBelow(2) == 0 ? kind->crashSound : kind->otherCrashSound);
    else if (kind && kind->crashSound)
        play(kind->crashSound);
    baseSpeed = 0;
    speedEasing = 2.0f;
    speed = 0;
    bikeShadow->setVisible(false);
    bike->stopAllActions();  // a jump ends where it is

    if (type == Item::Hole) {
        RefPtr<Item> hole(item);
        bike->runAction(Sequence::create(CallFunc::create([this, hole] {
                                             bike->setVisible(false);
                                             hole->breaks();
                                         }),
                                         DelayTime::create(0.7), CallFunc::create([this] { _loseGame(); })));
    } else {
        bike->runAction(Sequence::create(MoveTo::create(0.4, Vec2(250, 580)), CallFunc::create([this] { _loseGame(); })));
        if (type == Item::Box) {
            const float x = 350 + float(randomBelow(100));
            const float y = 580 - float(randomBelow(200));
            item->runAction(MoveTo::create(0.4, Vec2(x, y)));
            item->runAction(RotateBy::create(0.6, 30));
        } else if (type == Item::Car) {
            item->breaks();
        }
    }
    bike->runAction(RotateBy::create(0.6, 10));
}

// The coin leaves the list but stays in the track: it flies to the coin icon and fades.
void GameScene::_pickUp(size_t index) {
    using namespace engine;
    play("Coin.mp3");
    const Vehicle* vehicle = vehicleOf(bike->getType());
    coins += vehicle && vehicle->doublesCoins ? 2 : 1;
    RefPtr<Item> coin = items[index];
    items.erase(items.begin() + long(index));
    coin->runAction(Sequence::create(DelayTime::create(0.5), MoveTo::create(0.7, Vec2(100, 630))));
    Item* flying = coin.get();
    coin->runAction(Sequence::create(DelayTime::create(0.9), FadeOut::create(0.3), CallFunc::create([flying] { flying->removeFromParent(); })));
}

}  // namespace lanehop
