// Every page of the three menu screens as a player sees it: no visible
// button or text is cut by the screen's edge. With LANEHOP_SCREENSHOTS set to
// a folder, each page is also saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/saved_keys.h"
#include "engine/base/types.h"
#include "menu_fixture.h"

namespace {

using menutest::onScreen;
using T = MenuTestAccess;

bool shownOnScreen(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getOpacity() == 0) return false;
    return true;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return engine::transformRect(engine::Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
}

// Buttons and labels that show on screen at all must show whole.
void expectControlsWhole(const engine::Node* node, const std::string& page) {
    for (const auto& child : node->getChildren()) {
        const bool control = dynamic_cast<WButton*>(child.get()) || dynamic_cast<engine::Label*>(child.get());
        if (control && shownOnScreen(child.get())) {
            const engine::Rect box = worldBox(child.get());
            const bool onScreenAtAll = box.maxX() > 0 && box.minX() < 640 && box.maxY() > 0 && box.minY() < 1136;
            if (onScreenAtAll) {
                EXPECT_TRUE(box.minX() >= -0.5f && box.maxX() <= 640.5f && box.minY() >= -0.5f && box.maxY() <= 1136.5f)
                    << page << ": a control cut by the edge at (" << box.minX() << ", " << box.minY() << ") size "
                    << box.size.width << " x " << box.size.height;
            }
        }
        expectControlsWhole(child.get(), page);
    }
}

class MenuScreensTest : public menutest::MenuTest {
protected:
    void look(const std::string& page) {
        expectControlsWhole(running(), page);
        if (const char* dir = std::getenv("LANEHOP_SCREENSHOTS")) {
            EXPECT_TRUE(runner.saveScreenshot(std::string(dir) + "/" + page + ".png"));
        }
    }
    template <class S>
    void lookAtPages(S* screen, const std::string& name, bool withShare) {
        show(screen);
        runner.stepSeconds(1.5);  // the logo has flown in
        look(name);
        tap(onScreen(T::settingButton(screen)));
        runner.stepSeconds(1.0);
        look(name + "_settings");
        if (!withShare) return;
        tap(onScreen(T::settingButton(screen)));
        runner.stepSeconds(0.5);
        tap(menutest::onMainPage(879.5f, 45));
        runner.stepSeconds(1.0);
        look(name + "_share");
    }
};

TEST_F(MenuScreensTest, HomePages) {
    menutest::store().setIntegerForKey(keys::SELECT, 4);
    lookAtPages(HomeScene::scene(), "home", false);
}

TEST_F(MenuScreensTest, ShopPages) {
    lookAtPages(ShopScene::scene(5), "shop", false);
}

TEST_F(MenuScreensTest, ResultsPages) {
    ScoreScene* results = ScoreScene::scene();
    results->setMoney(37);
    results->setScore(42);
    results->setCharacter(3);
    lookAtPages(results, "results", true);
}

}  // namespace
