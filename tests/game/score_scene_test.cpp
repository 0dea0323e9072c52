// The results screen: score and best, coins, the rider's head and voice, the
// crash photo of the share page, the side pages and the ways on.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <string>
#include <vector>

#include "app/inapp.h"
#include "app/saved_keys.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/scene/layer_color.h"
#include "menu_fixture.h"
#include "ride/game_scene.h"

using namespace lanehop;

namespace {

using engine::Vec2;
using menutest::onMainPage;
using menutest::onScreen;
using menutest::shows;
using menutest::store;
using T = MenuTestAccess;

class ScoreSceneTest : public menutest::MenuTest {
protected:
    ScoreScene* openResults() {
        ScoreScene* results = show(ScoreScene::scene());
        // Forgets the sounds of opening the screen, so that a test counts only what its own calls
        // and taps cause.
        audio().clearEvents();
        return results;
    }
    std::string captionPath() { return engine::FileUtils::get().getWritablePath() + "caption.png"; }
    // The crash picture of a "ride" that showed nothing but `colour`.
    void writeCaption(engine::Color4B colour) {
        // The plain scene has to be on screen before the picture is taken. The file goes to the
        // path from which the results screen reads its photo.
        engine::Scene* crash = show(engine::Scene::create());
        crash->addChild(engine::LayerColor::create(colour));
        ASSERT_TRUE(runner.saveScreenshot(captionPath()));
    }
    engine::Node* photoFrame(ScoreScene* s) { return T::shareGroup(s).at(1); }
    // The frame's child at z-order z (the paper -2, the photo -1), or null.
    engine::Node* frameChild(ScoreScene* s, int z) {
        // The first child with the wanted depth is returned. A missing photo is a normal case, so
        // callers check for null before using the result.
        for (const auto& child : photoFrame(s)->getChildren())
            if (child->getLocalZOrder() == z) return child.get();
        return nullptr;
    }
    void openSharePage() {
        // Taps the share button on the main page and waits out the slide, as taps made during it
        // are ignored.
        tap(onMainPage(879.5f, 45));
        runner.stepSeconds(0.6);
    }
};

TEST_F(ScoreSceneTest, BestScoreRisesOnlyForAStrictlyGreaterScore) {
    // An equal score is no record. A greater one is saved and submitted whether or not recording
    // is on, but its sound plays only while recording: best 10 and score 11 submit 11 in both
    // cases.
    struct Case {
        int best;
        bool recording;
        int score;
        int bestAfter;
        bool sound;
        int submitted;  // 0: none
    };
    const Case cases[] = {
        {10, true, 10, 10, false, 0}, {10, true, 3, 10, false, 0}, {10, false, 11, 11, false, 11},
        {10, true, 11, 11, true, 11}, {0, true, 0, 0, false, 0},   {0, true, 5, 5, true, 5},
    };
    for (const Case& c : cases) {
        store().setIntegerForKey(keys::BEST, c.best);
        store().setBoolForKey(keys::RECORD, c.recording);
        ScoreScene* results = openResults();
        std::vector<int> submitted;
        // Set only after the screen has opened, so that just setScore is observed. The callback
        // writes to a local list and therefore has to be removed before that list goes out of
        // scope.
        Inapp::setObserver([&](Inapp::Hook hook, int score) {
            if (hook == Inapp::Hook::SendScore) submitted.push_back(score);
        });
        results->setScore(c.score);
        Inapp::setObserver({});
        SCOPED_TRACE("best " + std::to_string(c.best) + " score " + std::to_string(c.score));
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(store().getIntegerForKey(keys::BEST, -1), c.bestAfter);
        EXPECT_EQ(plays("New_record.mp3"), c.sound ? 1 : 0);
        EXPECT_EQ(submitted, c.submitted ? std::vector<int>{c.submitted} : std::vector<int>{});
        EXPECT_EQ(T::scoreLabel(results)->getString(), std::to_string(c.score));
        EXPECT_EQ(T::bestLabel(results)->getString(), std::to_string(c.bestAfter));
    }
}

TEST_F(ScoreSceneTest, RideCoinsAreAddedAndShownFromTheNextFrame) {
    ScoreScene* results = openResults();
    ASSERT_EQ(store().getIntegerForKey(keys::MONEY, 0), 1000);  // first-run coins
    results->setMoney(12);
    EXPECT_EQ(store().getIntegerForKey(keys::MONEY, 0), 1012);
    // The saved count changes at once, but the label is written by the frame step, so a frame has
    // to run before it is read.
    runner.step();
    engine::Label* label = T::moneyLabel(results);
    EXPECT_EQ(label->getString(), "1012");
    // Right of the coin icon, 5 points apart, whatever the digits.
    const engine::Node* coin = T::topGroup(results).at(1);
    EXPECT_FLOAT_EQ(label->getPositionX() - label->getContentSize().width / 2,
                    coin->getPositionX() + coin->getContentSize().width / 2 + 5);
    // A ride without coins must leave the saved count as it was.
    results->setMoney(0);
    EXPECT_EQ(store().getIntegerForKey(keys::MONEY, 0), 1012);
}

// Coins and scores stop at the int's top instead of wrapping into the
// negative, and a saved value is never lowered by a sum.
TEST_F(ScoreSceneTest, CoinsAndBestStopAtTheIntsTopInsteadOfWrapping) {
    struct Case {
        int saved, ride, after;
    };
    // The first sum, 1000000391, still fits. INT_MAX - 3 plus 392 would overflow and stops at
    // INT_MAX. A ride of -7 coins is ignored, so 5 stays 5.
    const Case cases[] = {{999999999, 392, 1000000391}, {INT_MAX - 3, 392, INT_MAX}, {INT_MAX, 1, INT_MAX},
                          {INT_MAX, 0, INT_MAX}, {5, -7, 5}};
    for (const Case& c : cases) {
        store().setIntegerForKey(keys::MONEY, c.saved);
        ScoreScene* results = openResults();
        results->setMoney(c.ride);
        EXPECT_EQ(store().getIntegerForKey(keys::MONEY, 0), c.after) << c.saved << " + " << c.ride;
    }
    ScoreScene* results = openResults();
    results->setScore(INT_MAX);
    EXPECT_EQ(store().getIntegerForKey(keys::BEST, 0), INT_MAX);
}

// Any int the store holds is read as it is, up to the int's top; only a
// negative count is damage.
TEST_F(ScoreSceneTest, SavedCoinsOrBestAreReadUpToTheIntsTopAndNegativeIsDamage) {
    // A negative value counts as 0: -5 coins and a ride of 7 give 7, and a best of INT_MIN gives
    // way to a score of 1. INT_MAX is accepted as it is and stays.
    struct Case {
        const char* key;
        int saved;
        int moneyAfter, bestAfter;  // after a ride of 7 coins and a score of 1
    };
    const Case cases[] = {{keys::MONEY, INT_MAX, INT_MAX, 30}, {keys::MONEY, -5, 7, 30},
                          {keys::BEST, INT_MAX, 27, INT_MAX}, {keys::BEST, INT_MIN, 27, 1}};
    for (const Case& c : cases) {
        // Both keys get good values first and then one is overwritten, so each case damages a
        // single value and shows that the other is handled as usual: 20 + 7 = 27 coins, or a best
        // of 30.
        store().setIntegerForKey(keys::MONEY, 20);
        store().setIntegerForKey(keys::BEST, 30);
        store().setIntegerForKey(c.key, c.saved);
        ScoreScene* results = openResults();
        results->setMoney(7);
        results->setScore(1);
        EXPECT_EQ(store().getIntegerForKey(keys::MONEY, -1), c.moneyAfter) << c.key << " " << c.saved;
        EXPECT_EQ(store().getIntegerForKey(keys::BEST, -1), c.bestAfter) << c.key << " " << c.saved;
    }
}

TEST_F(ScoreSceneTest, HeadSetAndVoiceFollowTheRider) {
    struct Case {
        int vehicle;
        const char* firstFrame;
        const char* voice;
    };
    const Case cases[] = {{0, "final_head2_1.png", "Hey_1.mp3"},
                          {7, "final_head2_1.png", "Hey_1.mp3"},
                          {4, "final_head1_1.png", "Hey_2.mp3"},
                          {12, "final_head1_1.png", "Hey_2.mp3"}};
    for (const Case& c : cases) {
        ScoreScene* results = openResults();
        results->setCharacter(c.vehicle);
        runner.step();
        EXPECT_TRUE(shows(T::headSprite(results), c.firstFrame)) << c.vehicle;
        // The voice is due 0.45 s after the call. One frame and 0.4 s come to about 0.42 s, still
        // silent; another 0.1 s takes it past the mark.
        runner.stepSeconds(0.4);
        EXPECT_EQ(plays(c.voice), 0) << c.vehicle;
        runner.stepSeconds(0.1);
        // Compares the whole list, so the other rider's voice or a repeated one would fail too.
        EXPECT_EQ(audio().playedFiles(), std::vector<std::string>{c.voice}) << c.vehicle;
    }
}

TEST_F(ScoreSceneTest, SecondSetCharacterReplacesTheFirstVoice) {
    ScoreScene* results = openResults();
    results->setCharacter(0);
    // Less than the 0.45 s the first voice waits, so the second call must cancel it before it is
    // heard.
    runner.stepSeconds(0.2);
    results->setCharacter(4);
    // Two actions in all: those of the first call must have been stopped, not added to.
    EXPECT_EQ(T::headSprite(results)->getNumberOfRunningActions(), 2);
    // The new voice is heard at 0.45 s, and the run ends before its repeat at 4.2 s, so it counts
    // once.
    runner.stepSeconds(4.0);  // voices at 0.45 s and 4.2 s after the call
    EXPECT_EQ(plays("Hey_1.mp3"), 0);
    EXPECT_EQ(plays("Hey_2.mp3"), 1);
}

TEST_F(ScoreSceneTest, EachRideShowsItsOwnCrashPicture) {
    const engine::Color4B colours[] = {{220, 20, 20, 255}, {20, 200, 20, 255}};
    for (engine::Color4B colour : colours) {
        // Both pictures go to the same file. A screen that kept the image loaded for the first
        // ride would show red again on the second.
        writeCaption(colour);
        ScoreScene* results = openResults();
        ASSERT_NE(frameChild(results, -1), nullptr);
        openSharePage();
        // Read from the rendered screen, so it proves what is really drawn. The tolerance of 8 per
        // channel leaves room for small rendering differences.
        const engine::Color4B seen = runner.pixelAt(onScreen(frameChild(results, -1)));
        EXPECT_NEAR(seen.r, colour.r, 8);
        EXPECT_NEAR(seen.g, colour.g, 8);
        EXPECT_NEAR(seen.b, colour.b, 8);
    }
}

TEST_F(ScoreSceneTest, PhotoLogsItsDetailsAndShowsA318By300Cut) {
    writeCaption({50, 50, 50, 255});
    std::vector<std::string> lines;
    // The sink is in place only while the screen opens, since the photo is loaded then. It writes
    // to a local list and so must be removed again.
    engine::setLogSink([&](engine::LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
    ScoreScene* results = openResults();
    engine::setLogSink({});
    const std::vector<std::string> expected = {captionPath(), "captionSprite", "640.00 1136.00", "1.00 1.00"};
    EXPECT_EQ(lines, expected);
    auto* photo = dynamic_cast<engine::Sprite*>(frameChild(results, -1));
    ASSERT_NE(photo, nullptr);
    // Only a part of the 640 x 1136 picture is used: 318 wide and 300 high, starting at x 0 and y
    // 200. It sits 33 above the frame's centre.
    EXPECT_EQ(photo->getTextureRect(), engine::Rect(0, 200, 318, 300));
    const engine::Size frame = photoFrame(results)->getContentSize();
    EXPECT_EQ(photo->getPosition(), Vec2(frame.width / 2, frame.height / 2 + 33));
}

TEST_F(ScoreSceneTest, WithoutACrashPictureTheFrameHoldsOnlyItsPaper) {
    ScoreScene* results = openResults();
    EXPECT_EQ(frameChild(results, -1), nullptr);
    const engine::Node* paper = frameChild(results, -2);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(photoFrame(results)->getChildren().size(), 1u);
    // 318 x 380 points at the frame's centre.
    const engine::Size frame = photoFrame(results)->getContentSize();
    EXPECT_EQ(paper->getPosition(), Vec2(frame.width / 2, frame.height / 2));
    // The paper's image has a size of its own, so the size that counts is the content size times
    // the scale.
    EXPECT_FLOAT_EQ(paper->getContentSize().width * paper->getScaleX(), 318);
    EXPECT_FLOAT_EQ(paper->getContentSize().height * paper->getScaleY(), 380);
}

TEST_F(ScoreSceneTest, SharePageShowsTheVideoButtonOnlyWhileRecording) {
    for (bool recording : {true, false}) {
        store().setBoolForKey(keys::RECORD, recording);
        ScoreScene* results = openResults();
        openSharePage();
        // The video button isn't part of the share group: with recording off it stays hidden while
        // the whole group is visible.
        EXPECT_EQ(T::shareVideoButton(results)->isVisible(), recording);
        for (engine::Node* node : T::shareGroup(results)) EXPECT_TRUE(node->isVisible());
        for (engine::Node* node : T::settingGroup(results)) EXPECT_FALSE(node->isVisible());
        // While a side page is open, the settings button shows the close picture and serves as the
        // way back.
        EXPECT_TRUE(shows(T::settingButton(results), "menu_icon_close.png"));
    }
}

TEST_F(ScoreSceneTest, SidePagesShareOneSlide) {
    ScoreScene* results = openResults();
    tap(onMainPage(879.5f, 45));  // share
    runner.stepSeconds(0.1);
    // The page is 0.1 s into its slide. A single sound in the count shows that the second tap was
    // dropped completely.
    tap(onMainPage(879.5f, 45));  // still sliding: ignored without a sound
    EXPECT_EQ(plays("Slider.mp3"), 1);
    runner.stepSeconds(0.5);
    tap(onScreen(T::settingButton(results)));  // the close button
    runner.stepSeconds(0.3);
    // Closing must hide the page and its video button and make the top group fully opaque again,
    // before the same button can open the settings.
    for (engine::Node* node : T::shareGroup(results)) EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(T::shareVideoButton(results)->isVisible());
    for (engine::Node* node : T::topGroup(results)) EXPECT_EQ(node->getOpacity(), 255);
    tap(onScreen(T::settingButton(results)));  // now the settings page
    runner.stepSeconds(0.6);
    for (engine::Node* node : T::settingGroup(results)) EXPECT_TRUE(node->isVisible());
    for (engine::Node* node : T::shareGroup(results)) EXPECT_FALSE(node->isVisible());
}

TEST_F(ScoreSceneTest, NavigationButtonsLeaveWithTwoSounds) {
    struct Case {
        Vec2 panelPoint;  // 0, 0: the back button
        const char* to;
    };
    const Case cases[] = {{{800, 180}, "ride"}, {{0, 0}, "home"}, {{1037, 45}, "shop"}};
    for (const Case& c : cases) {
        store().setIntegerForKey(keys::SELECT, 3);
        ScoreScene* results = openResults();
        // The zero vector marks the back button, which is found through its node; the other points
        // lie on the main page and are converted to the screen.
        const Vec2 at = c.panelPoint == Vec2() ? onScreen(T::backButton(results)) : onMainPage(c.panelPoint.x, c.panelPoint.y);
        tap(at);
        std::vector<std::string> played = audio().playedFiles();
        // Only the first two sounds are compared, as the next screen may add its own. The minimum
        // keeps resize from padding a shorter list with empty names.
        played.resize(std::min<size_t>(played.size(), 2));
        EXPECT_EQ(played, (std::vector<std::string>{"Slider.mp3", "Landing.mp3"})) << c.to;
        engine::Scene* next = settle();
        const std::string to = c.to;
        if (to == "ride") {
            EXPECT_NE(dynamic_cast<GameScene*>(next), nullptr);
        } else if (to == "home") {
            EXPECT_NE(dynamic_cast<HomeScene*>(next), nullptr);
        } else {
            auto* shop = dynamic_cast<ShopScene*>(next);
            ASSERT_NE(shop, nullptr);
            // The saved vehicle 3 must be the one the shop opens on.
            EXPECT_EQ(T::currentIndex(shop), 3);  // opens on the chosen vehicle
        }
    }
}

// The trophy and the share page's buttons: the click sound, then the
// platform's service, once, and the screen stays.
TEST_F(ScoreSceneTest, PlatformButtonsHandOverAfterTheirSound) {
    struct Case {
        const char* name;
        bool onSharePage;
        Vec2 at;  // main page: panel point; share page: screen point
        Inapp::Hook hook;
    };
    const Case cases[] = {
        {"trophy", false, {711.5f, 45}, Inapp::Hook::ShowLeaderboard},
        {"SHARE SCREENSHOT", true, {245, 250}, Inapp::Hook::ShareScreenshot},
        {"SHARE VIDEO", true, {245, 370}, Inapp::Hook::ShareVideo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreScene* results = openResults();
        if (c.onSharePage) openSharePage();
        // Opening the share page made a click of its own, which would otherwise be counted with
        // the button's.
        audio().clearEvents();
        std::vector<std::pair<Inapp::Hook, int>> told;  // with the clicks heard by then
        // Stores the number of clicks at the moment of the hand-over. A pair with 1 proves that
        // the sound came first, and a single pair that the service was called once.
        Inapp::setObserver([&](Inapp::Hook hook, int) { told.emplace_back(hook, audio().countPlays("Slider.mp3")); });
        tap(c.onSharePage ? c.at : onMainPage(c.at.x, c.at.y));
        Inapp::setObserver(nullptr);
        EXPECT_EQ(told, (std::vector<std::pair<Inapp::Hook, int>>{{c.hook, 1}}));
        EXPECT_EQ(running(), results);
    }
}

TEST_F(ScoreSceneTest, StartsNoMusic) {
    // Stops whatever an earlier screen left playing, so that a looping sound found below can only
    // have been started by the results screen.
    WAudioControl::getInstance()->stopAll();  // as the ride's end does
    audio().clearEvents();
    show(ScoreScene::scene());
    runner.stepSeconds(1);
    // Music is told by its loop flag; sounds that play once are allowed.
    for (const auto& [id, sound] : audio().sounds()) EXPECT_TRUE(!sound.loop) << sound.file;
}

}  // namespace
