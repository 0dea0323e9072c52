// What the ride tests share: the real App launched headless, a ride put up
// at once with a chosen seed, items placed by hand, and small readers for
// what a sprite shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/app.h"
#include "backend/headless/headless_runner.h"
#include "backend/headless/recording_audio_device.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "game_fixture.h"
#include "ride/game_scene.h"
#include "ride/item.h"

using namespace lanehop;

namespace ridetest {

// The file name of the picture a sprite shows ("" for none).
inline std::string pictureOf(const engine::Sprite* sprite) {
    if (!sprite->getSpriteFrame() || !sprite->getSpriteFrame()->getTexture()) return "";
    const std::string& key = sprite->getSpriteFrame()->getTexture()->getKey();
    size_t slash = key.find_last_of('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

inline engine::Size sizeOf(const std::string& picture) {
    return engine::TextureCache::get().addImage(picture)->getContentSize();
}

inline engine::UserDefault& store() { return engine::UserDefault::get(); }

class RideTest : public gametest::GameTest {
protected:
    void SetUp() override { launch(1); }

    // A fresh ride running at once, its draws starting from `seed`.
    GameScene* startRide(long seed) {
        srand48(seed);
        GameScene* ride = GameScene::scene();
        engine::Director::get().replaceScene(ride, 0.0);
        audio().clearEvents();
        return ride;
    }

    // No pattern will come on its own: the test places the items.
    static void withoutPatterns(GameScene* ride) { ride->nextPatternAt = 1e12f; }

    // The street stands still (the target speed is 0 while baseSpeed is 0);
    // jumps keep their slow-speed timing.
    static void standStill(GameScene* ride) {
        ride->baseSpeed = 0;
        ride->speed = 0;
    }

    // An item placed as the patterns place them.
    static Item* place(GameScene* ride, int type, engine::Vec2 at, int tag) {
        Item* item = Item::create(type);
        item->setPosition(at);
        item->setTag(tag);
        ride->trackLayer->addChild(item, tag == 1 ? 4 : -1);
        ride->items.emplace_back(item);
        return item;
    }

    backend::RecordingAudioDevice& audio() { return runner.audio(); }
    int plays(const std::string& file) { return audio().countPlays(file); }
    engine::Scene* incoming() { return engine::Director::get().getIncomingScene(); }

};

}  // namespace ridetest
