// The board's WORLD page, the name form and the feedback form, with the
// test's own server (MemoryWorld): the pages and their periods, the list
// moved by keys and swipes without a screen beneath moving, the player's
// row lit and their rank shown outside the top 50, what an offline page
// says and keeps, WATCH of a world ride with its rider's name, the rules of
// a name's field, and feedback sent or kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/common/text_input.h"
#include "backend/rides/ride_services.h"
#include "backend/world/memory_world.h"
#include "engine/render/font_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/text_direction.h"
#include "engine/scene/layer_color.h"
#include "menu_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using desktop::BoardPanel;
using desktop::OverlayControl;
using desktop::RideServices;
using desktop::WorldScreens;
using engine::InputEvent;
using Kind = engine::InputEvent::Kind;
using world::MemoryWorld;
using world::Period;
using world::WorldRow;

engine::Vec2 centre(const engine::Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

void collectWords(engine::Node* node, std::vector<std::string>& out) {
    for (const auto& child : node->getChildren()) {
        if (!child->isVisible()) continue;
        // As seen: the direction marks around a name in a line draw nothing.
        if (auto* label = dynamic_cast<engine::Label*>(child.get()))
            out.push_back(engine::withoutDirectionMarks(label->getString()));
        collectWords(child.get(), out);
    }
}

// Every word the overlay shows now.
std::vector<std::string> overlayWords() {
    std::vector<std::string> words;
    collectWords(engine::Director::get().getOverlay(), words);
    return words;
}

bool showsWords(const std::string& part) {
    const std::vector<std::string> words = overlayWords();
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

// With LANEHOP_LOOK=FOLDER, what the player sees now as FOLDER/NAME.png.
void look(const std::string& name) {
    const char* folder = std::getenv("LANEHOP_LOOK");
    if (!folder) return;
    engine::Director::get().drawFrame();
    if (engine::Renderer* renderer = engine::Director::get().getRenderer())
        renderer->savePNG(std::string(folder) + "/" + name + ".png");
}

// The overlay's words joined by spaces: a line wrapped at a space reads whole.
bool showsText(const std::string& text) {
    std::string all;
    for (const std::string& w : overlayWords()) all += w + " ";
    return all.find(text) != std::string::npos;
}

// The world's top `count`, the player's ride at `mine` (0: none of them).
std::vector<WorldRow> topRows(int count, int mine = 0) {
    std::vector<WorldRow> rows;
    for (int i = 1; i <= count; ++i) {
        WorldRow row;
        row.rank = i;
        row.name = "Rider-" + std::to_string(1000 + i);
        row.score = 5000 - i * 10;
        row.vehicle = i % 13;
        row.date = "2027-01-03T12:00:00Z";
        row.id = std::string(63, 'a') + char('a' + i % 6);
        row.mine = i == mine;
        rows.push_back(row);
    }
    return rows;
}

// A ride's replay as a world server hands it out: the ride from its
// random state, a jump, its end.
std::string worldReplay() {
    desktop::Replay ride;
    ride.startsAtRide = true;
    ride.hasRandomState = true;
    ride.randomState = {4660, 22136, 39612};
    ride.savedState = {"DEFAULT = false", "KEY_MONEY = 0"};
    ride.events.push_back({60, InputEvent::touch(Kind::TouchBegan, 0, {500, 300})});
    ride.events.push_back({61, InputEvent::touch(Kind::TouchEnded, 0, {500, 300})});
    ride.endFrame = 400;
    ride.ended = true;
    return desktop::replayText(ride);
}

// A field a test types into, as the host's would.
struct FakeTyping : backend::TextInput {
    Listener* listener = nullptr;
    std::string started;
    size_t most = 0;
    bool on = false;
    void start(const std::string& text, engine::Rect, size_t limit, bool, Listener* l) override {
        started = text, most = limit, listener = l, on = true;
    }
    void stop() override { on = false; }
    bool typing() const override { return on; }
};

class WorldScreensTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        services = std::make_unique<RideServices>(data.path);
        auto memory = std::make_unique<MemoryWorld>();
        world = memory.get();
        services->setWorld(std::move(memory));
        services->setTextInput(&typing);
    }
    void TearDown() override { services.reset(); }

    // One frame: the services' work before it, then the frame.
    void frame() {
        services->beforeFrame(++frameNumber);
        runner.step();
    }
    bool send(const InputEvent& event) { return services->takes(event); }
    bool key(engine::Key k) {
        const bool taken = send(InputEvent::keyPress(k));
        frame();
        return taken;
    }
    void tapAt(engine::Vec2 at) {
        send(InputEvent::touch(Kind::TouchBegan, 0, at));
        send(InputEvent::touch(Kind::TouchEnded, 0, at));
        frame();
    }
    void tapOn(OverlayControl control, int row = 0) {
        const desktop::BoardPanel* board = services->overlay().board();
        ASSERT_NE(board, nullptr);
        const engine::Rect box = board->box(control, row);
        ASSERT_GT(box.size.width, 0) << "no such control on the board";
        tapAt(centre(box));
    }
    void tapForm(OverlayControl control) {
        ASSERT_TRUE(services->overlay().formShown());
        tapAt(centre(services->overlay().form()->box(control)));
    }
    // The board open on WORLD, the name form (offered the first time) put away.
    void openWorld() {
        services->showBoard();
        frame();
        tapOn(OverlayControl::WorldPage);
        if (services->overlay().formShown()) tapForm(OverlayControl::FormCancel);
    }
    WorldScreens& screens() { return services->screens(); }

    TempFolder data;
    std::unique_ptr<RideServices> services;
    MemoryWorld* world = nullptr;
    FakeTyping typing;
    uint64_t frameNumber = 0;
};

TEST_F(WorldScreensTest, WithoutAServerTheBoardIsMineAlone) {
    services->setWorld(nullptr);  // no server: the world of a game with none
    services->showBoard();
    frame();
    ASSERT_NE(services->overlay().board(), nullptr);
    EXPECT_FALSE(services->overlay().board()->paged());
    EXPECT_TRUE(showsWords("BEST RIDES"));
    EXPECT_FALSE(showsWords("WORLD"));
}

TEST_F(WorldScreensTest, TheWorldPageFetchesEachPeriodAndShowsItsTopFifty) {
    services->showBoard();
    frame();
    ASSERT_TRUE(services->overlay().board()->paged());
    EXPECT_EQ(services->overlay().board()->page(), BoardPanel::Page::Mine) << "it opens on this device's rides";
    EXPECT_TRUE(world->asks.empty()) << "MINE asks the server nothing";

    tapOn(OverlayControl::WorldPage);
    ASSERT_EQ(world->asks, std::vector<std::string>{"board day"});
    tapForm(OverlayControl::FormCancel);  // the name form the first time: kept for later
    EXPECT_TRUE(showsWords("LOADING THE WORLD'S BOARD"));
    const WorldRow me = topRows(50, 3)[2];
    world->answerBoard(Period::Day, topRows(50, 3), &me, std::time(nullptr));
    frame();
    EXPECT_TRUE(showsWords("Rider-1001"));
    EXPECT_TRUE(showsWords("Rider-1010"));
    EXPECT_FALSE(showsWords("Rider-1011")) << "ten rows at a time";
    EXPECT_TRUE(showsWords("YOU:  3.  4970"));
    look("world_day");
    EXPECT_GT(services->overlay().watchButton(0).size.width, 0) << "every world ride can be watched";

    tapOn(OverlayControl::Period, 1);
    EXPECT_EQ(world->asks.back(), "board week");
    EXPECT_EQ(screens().period(), Period::Week);
    tapOn(OverlayControl::Period, 2);
    EXPECT_EQ(world->asks.back(), "board all");
    tapOn(OverlayControl::MinePage);
    EXPECT_EQ(services->overlay().board()->page(), BoardPanel::Page::Mine);
    EXPECT_TRUE(showsWords("NO BEST RIDE YET"));
}

// Up and down move the list a row, left and right change the period; a
// swipe moves it by rows and presses no WATCH; nothing reaches the screen
// beneath.
TEST_F(WorldScreensTest, KeysAndSwipesMoveTheListAndNothingBeneath) {
    openWorld();
    world->answerBoard(Period::Day, topRows(50), nullptr, std::time(nullptr));
    frame();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(key(engine::Key::Down)) << "the board takes the key";
    EXPECT_EQ(screens().firstRow(), 3u);
    EXPECT_TRUE(showsWords("Rider-1013"));
    EXPECT_FALSE(showsWords("Rider-1003"));
    key(engine::Key::Up);
    EXPECT_EQ(screens().firstRow(), 2u);
    for (int i = 0; i < 60; ++i) key(engine::Key::PadDown);
    EXPECT_EQ(screens().firstRow(), 40u) << "the last ten rows at most";
    look("world_scrolled_end");
    EXPECT_TRUE(showsWords("Rider-1050"));

    // A swipe down from a row (its WATCH included) by two rows and a bit.
    const engine::Vec2 from = centre(services->overlay().watchButton(45));
    send(InputEvent::touch(Kind::TouchBegan, 0, from));
    for (float dy = -10; dy >= -150; dy -= 10) {
        send(InputEvent::touch(Kind::TouchMoved, 0, {from.x, from.y + dy}));
        frame();
    }
    send(InputEvent::touch(Kind::TouchEnded, 0, {from.x, from.y - 150}));
    frame();
    EXPECT_EQ(screens().firstRow(), 38u);
    EXPECT_EQ(std::count_if(world->asks.begin(), world->asks.end(), [](const std::string& a) { return a.rfind("replay", 0) == 0; }), 0)
        << "a swipe that began on WATCH watches nothing";

    EXPECT_TRUE(key(engine::Key::Right));
    EXPECT_EQ(screens().period(), Period::Week);
    EXPECT_EQ(world->asks.back(), "board week");
    EXPECT_TRUE(key(engine::Key::Left));
    EXPECT_EQ(screens().period(), Period::Day);
    EXPECT_EQ(screens().firstRow(), 38u) << "each period keeps its place";
    // Taken keys and touches go no further than the services (the input
    // queue's filter): the screen beneath never hears them.
    EXPECT_TRUE(send(InputEvent::touch(Kind::TouchBegan, 7, {320, 600})));
    EXPECT_TRUE(send(InputEvent::touch(Kind::TouchMoved, 7, {200, 600})));
    EXPECT_TRUE(send(InputEvent::touch(Kind::TouchEnded, 7, {200, 600})));
}

// The mouse wheel moves the list while the board is up (a notch a row);
// without the board, or under a form, the services leave it alone.
TEST_F(WorldScreensTest, TheMouseWheelMovesTheListWhileTheBoardIsUp) {
    EXPECT_FALSE(services->wheel(2)) << "no board: nobody takes the wheel";
    openWorld();
    world->answerBoard(Period::Day, topRows(50), nullptr, std::time(nullptr));
    frame();
    EXPECT_TRUE(services->wheel(3));
    frame();
    EXPECT_EQ(screens().firstRow(), 3u);
    EXPECT_TRUE(showsWords("Rider-1013"));
    EXPECT_FALSE(showsWords("Rider-1003"));
    services->wheel(-1);
    EXPECT_EQ(screens().firstRow(), 2u);
    services->wheel(-100);
    EXPECT_EQ(screens().firstRow(), 0u) << "not above the first row";
    services->wheel(100);
    EXPECT_EQ(screens().firstRow(), 40u) << "the last ten rows at most";
    tapOn(OverlayControl::Name);
    ASSERT_TRUE(services->overlay().formShown());
    EXPECT_FALSE(services->wheel(-5)) << "the name form is over the list";
    EXPECT_EQ(screens().firstRow(), 40u);
    tapForm(OverlayControl::FormCancel);
    tapOn(OverlayControl::MinePage);
    EXPECT_TRUE(services->wheel(-5)) << "MINE takes the wheel too: nothing beneath moves";
    tapOn(OverlayControl::WorldPage);
    EXPECT_EQ(screens().firstRow(), 40u) << "MINE moved no WORLD row";
    tapOn(OverlayControl::Close);
    EXPECT_FALSE(services->wheel(-5));
}

// The player's row is lit where it is on the board; outside the top 50 the
// foot still says where they stand.
TEST_F(WorldScreensTest, ThePlayersRowIsLitAndTheirRankShownOutsideTheTopFifty) {
    struct Case {
        const char* what;
        int mine;        // their row among the 50 (0: none)
        int rank, score;  // their standing (rank 0: none)
        const char* standing;
    };
    const Case cases[] = {
        {"second on the board", 2, 2, 4980, "YOU:  2.  4980"},
        {"57th, below the fifty", 0, 57, 12, "YOU:  57.  12"},
        {"no ride today", 0, 0, 0, "YOU:  NO RIDE TODAY"},
    };
    openWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldRow me;
        me.rank = c.rank, me.score = c.score, me.name = "Rider-4321", me.mine = true;
        world->answerBoard(Period::Day, topRows(50, c.mine), c.rank ? &me : nullptr, std::time(nullptr));
        frame();
        EXPECT_TRUE(showsWords(c.standing));
        look(std::string("world_standing_") + std::to_string(c.rank));
        // The lit band: a yellow layer behind a row.
        int lit = 0;
        std::function<void(engine::Node*)> count = [&](engine::Node* node) {
            for (const auto& child : node->getChildren()) {
                if (auto* layer = dynamic_cast<engine::LayerColor*>(child.get()))
                    lit += layer->getColor() == engine::Color3B(255, 255, 0) && layer->getOpacity() < 255 &&
                           layer->getContentSize().height > 60;
                count(child.get());
            }
        };
        count(engine::Director::get().getOverlay());
        EXPECT_EQ(lit, c.mine ? 1 : 0);
    }
}

// Offline the page says so in one line and keeps the rows it last had; a
// page never fetched says that.
// Names of any script, up to the rule's 16 letters, fit their room on a
// row: none runs into its WATCH.
TEST_F(WorldScreensTest, NamesOfAnyScriptFitTheirRows) {
    const char* names[] = {"Zoë Łukasz", "Ζωή", "Ирина", "张伟", "علي", "김민준", "אורי", "Nguyễn Văn",
                           "राज", "WWWWWWWWWWWWWWWW"};
    std::vector<WorldRow> rows = topRows(10, 4);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].name = names[i];
    openWorld();
    world->answerBoard(Period::Day, rows, &rows[3], std::time(nullptr));
    frame();
    look("world_scripts");
    std::vector<engine::Label*> labels;
    std::function<void(engine::Node*)> collect = [&](engine::Node* node) {
        for (const auto& child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) labels.push_back(label);
            collect(child.get());
        }
    };
    collect(engine::Director::get().getOverlay());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(names[i]);
        auto label = std::find_if(labels.begin(), labels.end(), [&](engine::Label* l) { return l->getString() == names[i]; });
        ASSERT_NE(label, labels.end());
        const engine::Rect box = desktop::worldBox(*label);
        EXPECT_GT(box.size.width, 10);
        EXPECT_LT(box.maxX(), services->overlay().watchButton(i).minX()) << "it runs into its WATCH";
    }
}

TEST_F(WorldScreensTest, OfflineItSaysSoAndShowsWhatItLastFetched) {
    openWorld();
    world->answerBoard(Period::Day, topRows(12), nullptr, std::time(nullptr));
    frame();
    tapOn(OverlayControl::Period, 1);
    world->failBoard(Period::Week, "cannot reach 127.0.0.1:9");
    frame();
    EXPECT_TRUE(showsWords("NOTHING FETCHED YET"));
    EXPECT_TRUE(showsWords("Offline (cannot reach 127.0.0.1:9)"));

    tapOn(OverlayControl::Period, 0);
    world->failBoard(Period::Day, "cannot reach 127.0.0.1:9");
    frame();
    EXPECT_TRUE(showsWords("Rider-1001")) << "the rows fetched before";
    EXPECT_TRUE(showsWords("the board as fetched at"));
    look("world_offline");
    int offlineLines = 0;
    for (const std::string& w : overlayWords()) offlineLines += w.find("Offline") != std::string::npos;
    EXPECT_EQ(offlineLines, 1) << "one line says it";
}

// The board an earlier run kept shows at once, said to be as fetched
// then while it is asked again; offline it stays, and one line says so.
TEST_F(WorldScreensTest, TheBoardKeptByAnEarlierRunShowsWhileItIsFetchedAgain) {
    std::tm noon{};
    noon.tm_year = 2027 - 1900, noon.tm_mon = 0, noon.tm_mday = 2, noon.tm_hour = 19, noon.tm_min = 2, noon.tm_isdst = -1;
    world->keepBoard(Period::Day, topRows(12), std::mktime(&noon));
    openWorld();
    EXPECT_TRUE(showsWords("Rider-1001"));
    EXPECT_TRUE(showsWords("Updating the board as fetched at 2027-01-02 19:02"));
    world->failBoard(Period::Day, "cannot reach 127.0.0.1:9");
    frame();
    EXPECT_TRUE(showsWords("Rider-1001"));
    EXPECT_TRUE(showsWords("Offline (cannot reach 127.0.0.1:9): the board as fetched at 2027-01-02 19:02"));
    look("world_kept_offline");
    int offlineLines = 0;
    for (const std::string& w : overlayWords()) offlineLines += w.find("Offline") != std::string::npos;
    EXPECT_EQ(offlineLines, 1) << "one line says it";
}

TEST_F(WorldScreensTest, WatchFetchesAWorldRideAndPlaysItUnderItsRidersName) {
    openWorld();
    world->answerBoard(Period::Day, topRows(5), nullptr, std::time(nullptr));
    frame();
    tapOn(OverlayControl::Watch, 1);
    ASSERT_EQ(world->asks.back(), "replay " + topRows(5)[1].id);
    EXPECT_EQ(services->overlay().noticeTitle(), "FETCHING THE RIDE");
    EXPECT_FALSE(services->watching()) << "nothing plays before the replay is in";
    world->answerReplay(worldReplay());
    frame();
    ASSERT_TRUE(services->watching());
    EXPECT_FALSE(showsWords("FETCHING THE RIDE")) << "its notice goes as the ride starts";
    EXPECT_EQ(services->overlay().replayRider(), "Rider-1002");
    EXPECT_TRUE(showsWords("Rider-1002"));
    EXPECT_TRUE(showsWords("REPLAY"));
    for (int i = 0; i < 80; ++i) frame();
    look("world_watch");
    for (int i = 0; i < 420 && services->watching(); ++i) frame();
    EXPECT_FALSE(services->watching()) << "it ends at its end";
    ASSERT_NE(services->overlay().board(), nullptr) << "back on the board";
    EXPECT_EQ(services->overlay().board()->page(), BoardPanel::Page::World);

    // A replay that cannot be played is said, and nothing plays.
    tapOn(OverlayControl::Watch, 0);
    world->answerReplay("lanehop-replay 2\nnot a line\n");
    frame();
    EXPECT_FALSE(services->watching());
    EXPECT_EQ(services->overlay().noticeTitle(), "CANNOT PLAY THAT RIDE");
    tapOn(OverlayControl::Watch, 0);
    world->failReplay("the server answered 404");
    frame();
    EXPECT_FALSE(services->watching());
    EXPECT_EQ(services->overlay().noticeDetail(), "the server answered 404");
}

// What a name's field keeps of what is typed: no control characters, no
// broken UTF-8, at most 16 characters of any script.
TEST(NameField, KeepsWhatANameMayHold) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"Rider-1234", "Rider-1234"},
        {"tab\there", "tabhere"},
        {"new\nline", "newline"},
        {"\x7f" "del", "del"},
        {"bad\xff" "byte", "badbyte"},
        {"\xc0\xaf" "overlong", "overlong"},
        {"\xed\xa0\x80" "surrogate", "surrogate"},
        {"Zoë Łukasz", "Zoë Łukasz"},
        {"ありがとうございますありがとうございます", "ありがとうございますありがとうご"},  // 16 of them
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backend::fieldText(c.typed, WorldScreens::kNameMost, false), c.kept) << c.typed;
    }
    EXPECT_EQ(backend::fieldText("two\nlines", 100, true), "two\nlines") << "feedback keeps its lines";
    EXPECT_EQ(backend::withoutLastCharacter("Zoë"), "Zo");
    // A form's words and feedback's box wrap at spaces, a word longer than a line where it must.
    EXPECT_EQ(desktop::wrapTail("one two three", 7, 5), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(desktop::wrapTail("abcdefghij", 4, 5), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(desktop::wrapTail("a\nb\nc", 10, 2), (std::vector<std::string>{"b", "c"})) << "the box shows the end";
    EXPECT_EQ(desktop::wrapTail("ありがとう ござい", 5, 5), (std::vector<std::string>{"ありがとう", "ござい"}));
    EXPECT_EQ(backend::withoutLastCharacter(""), "");
    EXPECT_EQ(backend::codePointCount("ありがとう"), 5u);
}

// The first time WORLD opens the form offers the device's default name;
// a blank name is refused here, the server's refusals are shown in its
// words, and a name it takes closes the form.
TEST_F(WorldScreensTest, TheNameFormOffersADefaultAndShowsTheServersRule) {
    services->showBoard();
    frame();
    tapOn(OverlayControl::WorldPage);
    ASSERT_TRUE(services->overlay().formShown()) << "offered the first time";
    look("name_first");
    EXPECT_EQ(typing.started, "Rider-4321");
    EXPECT_EQ(typing.most, 16u);
    tapForm(OverlayControl::FormCancel);
    tapOn(OverlayControl::MinePage);
    tapOn(OverlayControl::WorldPage);
    EXPECT_FALSE(services->overlay().formShown()) << "once a session";

    tapOn(OverlayControl::Name);
    ASSERT_TRUE(services->overlay().formShown());
    typing.listener->typed("   ");
    typing.listener->entered();
    frame();
    EXPECT_TRUE(showsWords("A name needs a letter or a digit"));
    EXPECT_EQ(std::count(world->asks.begin(), world->asks.end(), "name    "), 0) << "not sent";

    typing.listener->typed("Zoë\x01");
    EXPECT_EQ(screens().formText(), "Zoë");
    tapForm(OverlayControl::FormOk);
    EXPECT_EQ(world->asks.back(), "name Zoë");
    world->answerName(world::NameAnswer::State::Refused, "a name is 1 to 16 letters, digits, spaces, '-' or '_'");
    frame();
    ASSERT_TRUE(services->overlay().formShown());
    EXPECT_TRUE(showsText("a name is 1 to 16 letters, digits, spaces, '-' or '_'"));
    look("name_refused");

    typing.listener->typed("Zoe");
    tapForm(OverlayControl::FormOk);
    world->answerName(world::NameAnswer::State::Taken);
    frame();
    EXPECT_TRUE(showsWords("Another rider has that name"));

    typing.listener->typed("Zoe_2");
    typing.listener->entered();
    world->answerName(world::NameAnswer::State::Ok);
    frame();
    frame();
    EXPECT_FALSE(services->overlay().formShown());
    EXPECT_EQ(services->overlay().noticeTitle(), "NAME SET");
    EXPECT_EQ(world->playerName(), "Zoe_2");
    world->answerBoard(Period::Day, topRows(3), nullptr, std::time(nullptr));
    frame();
    EXPECT_TRUE(showsWords("Zoe_2:  NO RIDE TODAY")) << "the foot names them";
}

TEST_F(WorldScreensTest, FeedbackIsSentOrKeptAndSaysSo) {
    using State = world::FeedbackNotice::State;
    struct Case {
        const char* what;
        std::vector<State> answers;  // one a frame
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"sent", {State::Sent}, {"FEEDBACK SENT"}},
        {"kept, then sent", {State::Queued, State::Queued, State::Sent}, {"FEEDBACK KEPT", "FEEDBACK SENT"}},
        {"refused", {State::Refused}, {"FEEDBACK NOT SENT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->showFeedbackForm();
        frame();
        ASSERT_TRUE(services->overlay().formShown());
        EXPECT_TRUE(typing.on) << "the field takes the typing";
        EXPECT_EQ(typing.most, 2000u);
        tapForm(OverlayControl::FormOk);
        EXPECT_TRUE(services->overlay().formShown()) << "an empty text is not sent";
        typing.listener->typed("The shop's\nlast page");
        look("feedback_form");
        tapForm(OverlayControl::FormOk);
        EXPECT_FALSE(services->overlay().formShown());
        EXPECT_EQ(world->asks.back(), "feedback The shop's\nlast page");
        std::vector<std::string> notices;
        for (State answer : c.answers) {
            world->answerFeedback(answer, "too long");
            frame();
            if (notices.empty() || notices.back() != services->overlay().noticeTitle())
                notices.push_back(services->overlay().noticeTitle());
        }
        EXPECT_EQ(notices, c.notices);
        look(std::string("feedback_notice_") + c.what);
    }
    // CANCEL and Esc send nothing.
    const size_t asked = world->asks.size();
    services->showFeedbackForm();
    typing.listener->typed("never mind");
    tapForm(OverlayControl::FormCancel);
    services->showFeedbackForm();
    EXPECT_TRUE(services->escape());
    EXPECT_FALSE(services->overlay().formShown());
    EXPECT_EQ(world->asks.size(), asked);
}

TEST_F(WorldScreensTest, WithoutAServerFeedbackSaysWhereToWrite) {
    services->setWorld(nullptr);
    services->showFeedbackForm();
    frame();
    ASSERT_TRUE(services->overlay().formShown());
    EXPECT_TRUE(showsWords(desktop::kFeedbackAddress));
    look("feedback_nowhere");
    EXPECT_FALSE(typing.on) << "nothing to type";
    tapForm(OverlayControl::FormOk);
    EXPECT_FALSE(services->overlay().formShown());
}

// The results screen's FEEDBACK opens the form; the home screen's stays a sound.
TEST_F(WorldScreensTest, OnlyTheResultsScreensFeedbackOpensTheForm) {
    lanehop::HomeScene* home = show(lanehop::HomeScene::scene());
    home->onFeedbackClick();
    frame();
    EXPECT_FALSE(services->overlay().formShown());
    lanehop::ScoreScene* results = show(lanehop::ScoreScene::scene());
    results->onFeedbackClick();
    frame();
    EXPECT_TRUE(services->overlay().formShown());
}

}  // namespace

namespace {

// The pixels of a text drawn by the engine's font renderer.
std::vector<uint8_t> pixelsOf(SDL_Surface* picture) {
    std::vector<uint8_t> out;
    if (!picture) return out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    for (int y = 0; argb && y < argb->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch;
        out.insert(out.end(), row, row + argb->w * 4);
    }
    SDL_FreeSurface(argb);
    SDL_FreeSurface(picture);
    return out;
}

class NameFontsTest : public menutest::MenuTest {
protected:
    void TearDown() override { engine::setFallbackFonts("FavoritCondC.ttf", {}); }
};

// A name in a script the text font lacks is drawn with the fallback's own
// letters; a text the font has is drawn exactly as without fallbacks.
TEST_F(NameFontsTest, LettersTheFontLacksComeFromTheWideFaces) {
    engine::setFallbackFonts("FavoritCondC.ttf", {});  // as a game without the services draws
    const std::vector<uint8_t> asciiBefore = pixelsOf(engine::renderText("Rider-1234", "FavoritCondC.ttf", 28));
    const std::vector<uint8_t> hanAlone = pixelsOf(engine::renderText("张伟", "Unifont.ttf", 28));
    const std::vector<uint8_t> hanWithout = pixelsOf(engine::renderText("张伟", "FavoritCondC.ttf", 28));
    engine::setFallbackFonts("FavoritCondC.ttf", {"DejaVuSans-Bold.ttf", "Unifont.ttf"});
    EXPECT_EQ(pixelsOf(engine::renderText("Rider-1234", "FavoritCondC.ttf", 28)), asciiBefore);
    const std::vector<uint8_t> han = pixelsOf(engine::renderText("张伟", "FavoritCondC.ttf", 28));
    EXPECT_NE(han, hanWithout) << "not the font's missing boxes";
    EXPECT_EQ(han.size(), hanAlone.size());
    SDL_Surface* mixed = engine::renderText("Ζωή 张", "FavoritCondC.ttf", 28);
    ASSERT_NE(mixed, nullptr);
    SDL_Surface* greek = engine::renderText("Ζωή ", "FavoritCondC.ttf", 28);  // the text font has Greek
    SDL_Surface* one = engine::renderText("张", "Unifont.ttf", 28);
    ASSERT_TRUE(greek && one);
    EXPECT_EQ(mixed->w, greek->w + one->w) << "Greek from the text font, the Han letter from Unifont, side by side";
    SDL_FreeSurface(mixed);
    SDL_FreeSurface(greek);
    SDL_FreeSurface(one);
    SDL_Surface* outlined = engine::renderOutlinedText("Ирина", "FavoritCondC.ttf", 28, 2, engine::Color4B(43, 35, 80, 255));
    EXPECT_NE(outlined, nullptr);
    SDL_FreeSurface(outlined);
}

// The ink of each column of a text's picture (its alpha summed down the column).
std::vector<int> columnInk(SDL_Surface* picture) {
    std::vector<int> ink;
    SDL_Surface* argb = picture ? SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (argb) ink.assign(size_t(argb->w), 0);
    for (int y = 0; argb && y < argb->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) ink[size_t(x)] += int(row[x] >> 24);
    }
    SDL_FreeSurface(argb);
    SDL_FreeSurface(picture);
    return ink;
}

// How unlike `part` the columns of `whole` from `at` are (0: the same ink).
long unlikeness(const std::vector<int>& whole, const std::vector<int>& part, size_t at) {
    long off = 0;
    for (size_t c = 0; c < part.size(); ++c) off += std::abs((at + c < whole.size() ? whole[at + c] : 0) - part[c]);
    return off;
}

// A name in a script written right to left is drawn from the right: its
// first letter at the right end; digits in it still read left to right,
// a name in Latin letters is drawn as before, and a line of ours with a
// name in it stays left to right.
TEST_F(NameFontsTest, RightToLeftNamesRunFromTheRight) {
    engine::setFallbackFonts("FavoritCondC.ttf", {"DejaVuSans-Bold.ttf", "Unifont.ttf"});
    struct Case {
        const char* name;
        const char* right;  // drawn at its right end
        const char* left;   // drawn at its left end
    };
    const Case cases[] = {
        {"\u05D0\u05D5\u05E8\u05D9", "\u05D0", "\u05D9"},         // Hebrew: alef first, yod last
        {"\u05D0\u05D5\u05E8\u05D9 12", "\u05D0", "12"},          // its digits at the left, in their order
        {"Rider-1234", "4", "R"},
        // A Hebrew name in one of the page's left-to-right lines (between
        // direction marks): the name at the left, its rank and score after it.
        {"\u200E\u05D0\u05D5\u05E8\u05D9\u200E:  2.  3", "3", "\u05D0\u05D5\u05E8\u05D9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> whole = columnInk(engine::renderText(c.name, "FavoritCondC.ttf", 28));
        const std::vector<int> right = columnInk(engine::renderText(c.right, "FavoritCondC.ttf", 28));
        const std::vector<int> left = columnInk(engine::renderText(c.left, "FavoritCondC.ttf", 28));
        ASSERT_GT(whole.size(), right.size() + left.size());
        const size_t rightEnd = whole.size() - right.size();
        EXPECT_LT(unlikeness(whole, right, rightEnd) * 4, unlikeness(whole, right, 0)) << c.right << " at the right";
        EXPECT_LT(unlikeness(whole, left, 0) * 4, unlikeness(whole, left, whole.size() - left.size())) << c.left << " at the left";
    }
}

// An Arabic name's letters are joined: drawn in the forms they take in a
// word, not each as it is alone.
TEST_F(NameFontsTest, ArabicNamesAreJoined) {
    engine::setFallbackFonts("FavoritCondC.ttf", {"DejaVuSans-Bold.ttf", "Unifont.ttf"});
    const char* letters[] = {"\u0639", "\u0644", "\u064A"};  // ain, lam, yeh: Ali
    int alone = 0;
    for (const char* letter : letters) alone += int(columnInk(engine::renderText(letter, "FavoritCondC.ttf", 28)).size());
    const std::vector<int> word = columnInk(engine::renderText("\u0639\u0644\u064A", "FavoritCondC.ttf", 28));
    EXPECT_LT(int(word.size()), alone * 9 / 10) << "joined forms are narrower than the letters alone";
    // Joined, the word's ink has no gap between its letters.
    size_t first = 0, last = word.size();
    while (first < word.size() && word[first] == 0) ++first;
    while (last > first && word[last - 1] == 0) --last;
    EXPECT_EQ(std::count(word.begin() + long(first), word.begin() + long(last), 0), 0) << "a gap between its letters";
}

}  // namespace
