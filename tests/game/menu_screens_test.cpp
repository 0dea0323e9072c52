// Every page of the three menu screens as a player sees it: no visible
// button or text is cut by the screen's edge. With LANEHOP_SCREENSHOTS set to
// a folder, each page is also saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/saved_keys.h"
#include "engine/base/types.h"
#include "engine/render/texture.h"
#include "menu_fixture.h"
#include "menus/config.h"

using namespace lanehop;

namespace {

using menutest::onScreen;
using T = MenuTestAccess;

// Walks from the node up to the root, because a hidden or fully transparent ancestor hides
// everything below it. A node at opacity 1 still counts as shown, and a null node gives true.
bool shownOnScreen(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getOpacity() == 0) return false;
    return true;
}

// Takes the content rectangle in the node's own space, with its corner at (0, 0), through the
// whole chain of parent transforms. The result is in screen units and follows the panel as it
// slides.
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
            // The screen is 640 x 1136 units. A box wholly outside is skipped, since the panel
            // keeps its other page beyond the edge: a control centred at panel x 245 sits at 245 -
            // 480 = -235 while the main page shows.
            const bool onScreenAtAll = box.maxX() > 0 && box.minX() < 640 && box.maxY() > 0 && box.minY() < 1136;
            if (onScreenAtAll) {
                // Half a unit of overhang is tolerated: a left edge at -0.3 passes, one at -0.6
                // fails.
                EXPECT_TRUE(box.minX() >= -0.5f && box.maxX() <= 640.5f && box.minY() >= -0.5f && box.maxY() <= 1136.5f)
                    << page << ": a control cut by the edge at (" << box.minX() << ", " << box.minY() << ") size "
                    << box.size.width << " x " << box.size.height;
            }
        }
        // Descends into hidden children and non-controls too. Nothing below a hidden node is
        // reported, because shownOnScreen looks at the ancestors again for each control.
        expectControlsWhole(child.get(), page);
    }
}

class MenuScreensTest : public menutest::MenuTest {
protected:
    // Checks the running scene as it stands, so the caller must first let slides and fades finish.
    // When a folder is set, a picture that cannot be saved fails the test as well.
    void look(const std::string& page) {
        expectControlsWhole(running(), page);
        if (const char* dir = std::getenv("LANEHOP_SCREENSHOTS")) {
            EXPECT_TRUE(runner.saveScreenshot(std::string(dir) + "/" + page + ".png"));
        }
    }
    // Visits the main page, then settings and, if asked, the share page. The waits between taps
    // let the panel come to rest before each look.
    template <class S>
    void lookAtPages(S* screen, const std::string& name, bool withShare) {
        show(screen);
        runner.stepSeconds(1.5);  // the logo has flown in
        look(name);
        // The button's place is worked out at the moment of the tap, as it moves with the panel.
        tap(onScreen(T::settingButton(screen)));
        runner.stepSeconds(1.0);
        look(name + "_settings");
        if (!withShare) return;
        // A second tap on the same button closes settings. The panel has to be back at rest, or
        // the fixed main-page point tapped next would miss.
        tap(onScreen(T::settingButton(screen)));
        runner.stepSeconds(0.5);
        // The share button's place on the panel, as listed in ResultsPanelOrder; on screen it is
        // 879.5 - 480 = 399.5.
        tap(menutest::onMainPage(879.5f, 45));
        runner.stepSeconds(1.0);
        look(name + "_share");
    }
};

// The panel's children in the order they were added: equal z-orders draw in
// that order. A row names the picture (or "Bike", or a label's "text") and,
// where the layout fixes it, the position on the panel.
struct PanelRow {
    std::string look;
    int z;
    // False when the row leaves the position open; expectPanel then ignores `at`.
    bool placed;
    engine::Vec2 at;
};
PanelRow row(std::string look, int z = 0) { return {std::move(look), z, false, {}}; }
PanelRow row(std::string look, int z, engine::Vec2 at) { return {std::move(look), z, true, at}; }

// Bike is tested before Sprite so that a vehicle is named by its type, whatever picture it shows.
// Anything without a picture gives "?", which matches no row.
std::string lookOf(const engine::Node* node) {
    if (dynamic_cast<const Bike*>(node)) return "Bike";
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return "\"" + label->getString() + "\"";
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getSpriteFrame()) return "?";
    const std::string& key = sprite->getSpriteFrame()->getTexture()->getKey();
    // A key without a slash is kept whole: find_last_of gives npos, and npos + 1 wraps to 0.
    return key.substr(key.find_last_of('/') + 1);
}

// The counts must agree before the loop, which indexes the children by row number. A failed count
// ends this helper only, not the calling test.
void expectPanel(const engine::Node* panel, const std::vector<PanelRow>& rows) {
    const auto& children = panel->getChildren();
    ASSERT_EQ(children.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const engine::Node* child = children[i].get();
        EXPECT_EQ(lookOf(child), rows[i].look) << "child " << i;
        EXPECT_EQ(child->getLocalZOrder(), rows[i].z) << "child " << i << " " << rows[i].look;
        if (rows[i].placed) {
            EXPECT_EQ(child->getPosition(), rows[i].at) << "child " << i << " " << rows[i].look;
        }
    }
}

// Shared by all three panels, where these rows stand next to each other in this order.
const PanelRow kSwitchRows[] = {row("settings_switch_on.png", 0, {130, 950}), row("settings_switch_on.png", 0, {360, 950}),
                                row("settings_button2.png", 0, {245, 400})};

TEST_F(MenuScreensTest, HomePanelOrder) {
    HomeScene* home = HomeScene::scene();
    // The scene is examined without being shown, so this reference keeps it and its panel alive
    // until the check is done.
    engine::RefPtr<HomeScene> keep(home);
    std::vector<PanelRow> rows = {row("menu_icon_settings.png", 0, {563, 45}), row("menu_icon_gamecenter.png", 0, {800, 45}),
                                  row("menu_icon_shop.png", 0, {1037, 45}),     row("menu_icon_play.png", 0, {800, 180}),
                                  row("home_char1_1.png", 2, {730, 430}),       row("home_char2_1.png", 2, {850, 430})};
    rows.insert(rows.end(), std::begin(kSwitchRows), std::end(kSwitchRows));
    for (const PanelRow& r : {row("logo.png", 0, {300, 589}), row("Bike", 50, {800, 300}),
                              row("menu_icon_back.png", 0, {570, 340}), row("menu_icon_back.png", 0, {1030, 340})})
        rows.push_back(r);
    expectPanel(T::panel(home), rows);
}

TEST_F(MenuScreensTest, ShopPanelOrder) {
    ShopScene* shop = ShopScene::scene(-1);
    engine::RefPtr<ShopScene> keep(shop);
    std::vector<PanelRow> rows = {row("menu_center_back.png"), row("menu_icon_settings.png", 0, {563, 45}),
                                  row("\"SHOPPING CART\"")};
    rows.insert(rows.end(), std::begin(kSwitchRows), std::end(kSwitchRows));
    for (const PanelRow& r : {row("menu_icon_play.png", 0, {800, 180}), row("menu_icon_back.png"), row("menu_coin.png"),
                              row("\"0\"")})
        rows.push_back(r);
    // Vehicles stand 310 apart: 800, 1110, 1420 and so on. The first is in the middle of the main
    // page, as 800 - 480 = 320.
    for (int i = 0; i < Config::kVehicleCount; ++i) rows.push_back(row("Bike", 50, {800 + 310.0f * i, 518}));
    rows.push_back(row("banner_btn_selected.png", 0, {800, 350}));  // vehicle 0 is the chosen one
    rows.push_back(row("banner_btn_price.png", 0, {800, 350}));
    expectPanel(T::panel(shop), rows);
}

TEST_F(MenuScreensTest, ResultsPanelOrder) {
    ScoreScene* results = ScoreScene::scene();
    engine::RefPtr<ScoreScene> keep(results);
    // Rows follow the order of adding, not of drawing: the header comes second here, though its z
    // of 99 puts it above the rest. The bands and crutches come in pairs at one spot, so each
    // needs two rows.
    std::vector<PanelRow> rows = {row("menu_center_back.png"),
                                  row("gamescene_header.png", 99, {800, 1106}),
                                  row("menu_icon_settings.png", 0, {563, 45}),
                                  row("menu_icon_gamecenter.png", 0, {711.5f, 45}),
                                  row("menu_icon_share.png", 0, {879.5f, 45}),
                                  row("menu_icon_shop.png", 0, {1037, 45})};
    rows.insert(rows.end(), std::begin(kSwitchRows), std::end(kSwitchRows));
    for (const PanelRow& r :
         {row("menu_icon_play.png", 0, {800, 180}), row("menu_icon_back.png"), row("menu_coin.png"), row("\"0\""),
          row("results_band.png", 0, {800, 718}), row("results_band.png", 0, {800, 718}),
          row("results_crutch.png", 0, {800, 618}), row("results_crutch.png", 0, {800, 618}),
          row("final_head2_1.png", 1, {800, 668}), row("sharing_logo.png", 0, {245, 1020}),
          row("sharing_frame.png", 0, {245, 730}), row("settings_button2.png", 0, {245, 250}),
          row("settings_button2.png", 0, {245, 370})})
        rows.push_back(r);
    expectPanel(T::panel(results), rows);
}

TEST_F(MenuScreensTest, HomePages) {
    // Stored before the scene is created, so a screen that reads the choice while being built
    // finds 4.
    menutest::store().setIntegerForKey(keys::SELECT, 4);
    lookAtPages(HomeScene::scene(), "home", false);
}

TEST_F(MenuScreensTest, ShopPages) {
    lookAtPages(ShopScene::scene(5), "shop", false);
}

TEST_F(MenuScreensTest, ResultsPages) {
    ScoreScene* results = ScoreScene::scene();
    // Set before the screen is shown, so the first look already has these values.
    results->setMoney(37);
    results->setScore(42);
    results->setCharacter(3);
    lookAtPages(results, "results", true);
}

}  // namespace
