// A scripted session: the input is a little program of touches, moves,
// keys, frames and screen changes, played on the whole game (headless, on
// the virtual clock, the baked package). Nothing may crash, trip a
// sanitizer or an engine assertion, whatever a player's fingers do.
//
// Each byte is an operation (its value modulo 8, so the digits '0' to '7'
// of a text seed name them), some followed by argument bytes:
//   0 began ID X Y   1 moved ID X Y   2 ended ID X Y   (X, Y: 0..127 scaled to the screen)
//   3 key K          4 frames N (1..32)   5 screen S (home, shop, ride, results)
//   6 a tap on X Y   7 the app to the background and back
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "backend/headless/headless_runner.h"
#include "engine/base/log.h"
#include "engine/input/input_event.h"
#include "engine/runner/director.h"
#include "menus/home_scene.h"
#include "menus/score_scene.h"
#include "menus/shop_scene.h"
#include "ride/game_scene.h"

namespace {

constexpr int kMostFramesAnInput = 1200;  // 20 s of play: enough to reach every screen

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

// Seven bits a coordinate, so a seed written as text reaches the whole screen.
engine::Vec2 point(Reader& in) {
    const float x = (in.next() % 128) * (640.0f / 127), y = (in.next() % 128) * (1136.0f / 127);
    return {x, y};
}

engine::Scene* screen(uint8_t which) {
    switch (which % 4) {
    case 0: return lanehop::HomeScene::scene();
    case 1: return lanehop::ShopScene::scene(which / 4 % 13);
    case 2: return lanehop::GameScene::scene();
    default: {
        lanehop::ScoreScene* results = lanehop::ScoreScene::scene();
        results->setMoney(which);
        results->setScore(which * 3);
        results->setCharacter(which % 13);
        return results;
    }
    }
}

backend::HeadlessRunner& runner() {
    static backend::HeadlessRunner* shared = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        backend::HeadlessRunner::Options options;
        options.assetsDir = LANEHOP_PACKAGE_DIR;
        auto* made = new backend::HeadlessRunner(options);  // lives for the process
        made->launch([] { return static_cast<engine::Application*>(new lanehop::App()); });
        return made;
    }();
    return *shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    backend::HeadlessRunner& game = runner();
    Reader in{data, size};
    int frames = 0;
    while (in.more() && frames < kMostFramesAnInput) {
        const uint8_t op = in.next() % 8;
        const int id = op <= 2 ? in.next() % 12 : 0;
        switch (op) {
        case 0: game.touchBegan(point(in), id); break;
        case 1: game.touchMoved(point(in), id); break;
        case 2: game.touchEnded(point(in), id); break;
        case 3: engine::Director::get().getEventDispatcher().keyPressed(engine::Key(in.next() % 13)); break;
        case 4: {
            const int n = 1 + in.next() % 32;
            game.step(n);
            frames += n;
            break;
        }
        case 5: engine::Director::get().replaceScene(screen(in.next()), 0.0); break;
        case 6: game.tap(point(in)); break;
        case 7:
            game.enterBackground();
            game.step(1);
            game.enterForeground();
            ++frames;
            break;
        }
    }
    game.step(2);  // the last touches are delivered
    return 0;
}
