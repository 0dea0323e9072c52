// GameScene: the end of a run. At the crash the sound stops and the screen is
// kept as "caption.png"; when the crash animation is over the ride hands its
// figures to the results screen.
#include <string>

#include "app/advertising.h"
#include "app/inapp.h"
#include "app/saved_keys.h"
#include "app/w_audio_control.h"
#include "engine/files/file_utils.h"
#include "engine/runner/director.h"
#include "engine/store/user_default.h"
#include "menus/score_scene.h"
#include "ride/game_scene.h"

namespace lanehop {

void GameScene::_captionScene() {
    WAudioControl::getInstance()->stopAll();  // the crash sound that follows is heard alone
    const std::string path = engine::FileUtils::get().getCachePath() + "caption.png";
    // Written as the last step of drawing this frame: the moment of the crash.
    // Its word back comes while the crash plays out (the window writes it
    // in the background): the time to ready the results screen's fonts.
    engine::captureScreen([](bool, const std::string&) { ScoreScene::prepareFonts(); }, path);
}

void GameScene::_loseGame() {
    Advertising::get().showInterstitial();  // not waited for
    if (engine::UserDefault::get().getBoolForKey(keys::RECORD, true)) Inapp::getInstance()->stopRecord();
    ScoreScene* results = ScoreScene::scene();
    {
        // The ride's coins and a new best reach the disk as one save.
        engine::UserDefault::Group result(engine::UserDefault::get());
        results->setMoney(coins);
        results->setScore(score);
    }
    results->setCharacter(vehicle);
    engine::Director::get().replaceScene(results, 1.0);
}

}  // namespace lanehop
