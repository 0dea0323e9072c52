// GameScene: the score, one point a second while the rider is alive, and the
// praise titles that fly along the road at set scores.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/w_audio_control.h"
#include "engine/actions/action.h"
#include "ride/game_scene.h"
#include "ride/random_draw.h"

namespace lanehop {

namespace {

const int kTitleScores[] = {30, 40, 55, 70, 85, 100, 150, 200, 250, 300};
// Title n's voice is kVoices[n - 1]; its pictures are "text%d.png" and "text_tail%d.png".
const char* const kVoices[] = {"Awesome.mp3", "Groovy.mp3", "Striking.mp3", "Smashing.mp3"};
constexpr int kTitleCount = int(std::size(kVoices));

bool bringsTitle(int score) { return std::find(std::begin(kTitleScores), std::end(kTitleScores), score) != std::end(kTitleScores); }
bool playsRainSound(int score) { return (score % 20 == 0 && score > 0) || score == 5; }

}  // namespace

void GameScene::_counterScore() {
    using namespace engine;
    if (!isAlive) return;  // no next tick: the score freezes at the crash
    ++score;
    if (bringsTitle(score)) _createTitle(randomBelow(kTitleCount) + 1);
    if (playsRainSound(score)) WAudioControl::getInstance()->playEffectSound("Rain.mp3", false, nullptr);
    runAction(Sequence::create(DelayTime::create(1.0), CallFunc::create([this] { _counterScore(); })));
}

// The title slides 1000 along the road to just past the rider, says its word,
// waits a second and slides on out of sight.
void GameScene::_createTitle(int n) {
    using namespace engine;
    if (n < 1 || n > kTitleCount) return;
    char file[32];
    std::snprintf(file, sizeof file, "text%d.png", n);
    auto* title = Sprite::create(file);
    std::snprintf(file, sizeof file, "text_tail%d.png", n);
    auto* tail = Sprite::create(file);
    title->addChild(tail, 0);

    const Color3B tint = _getColor();
    title->setColor(tint);
    tail->setColor(tint);
    title->setPosition(1150, 200);
    const Size size = title->getContentSize();
    tail->setPosition(size.width + 60, size.height / 2);
    trackLayer->addChild(title, -5);  // behind the rider and every item

    const char* voice = kVoices[n - 1];
    title->runAction(Sequence::create(
        MoveBy::create(0.75, Vec2(-1000, 0)),
        CallFunc::create([voice] { WAudioControl::getInstance()->playEffectSound(voice, false, nullptr); }),
        DelayTime::create(1.0), MoveBy::create(0.75, Vec2(-1000, 0)),
        CallFunc::create([title] { title->removeFromParent(); })));
}

}  // namespace lanehop
