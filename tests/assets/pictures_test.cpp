// The baked package holds every picture the game can load, each a PNG that
// SDL_image opens, at the sizes the ride's hit boxes and the menus' layouts
// rely on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ride/vehicle_catalogue.h"

namespace fs = std::filesystem;

namespace {

fs::path packageDir() {
    const char* dir = std::getenv("LANEHOP_ASSETS");
    return dir ? fs::path(dir) : fs::path();
}

// The picture list the baker draws from (blank lines and # comments skipped),
// with the vehicles' pictures the catalogue names.
std::set<std::string> manifestNames() {
    std::ifstream in(fs::path(LANEHOP_SOURCE_DIR) / "assets" / "pictures.txt");
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.insert(line);
    for (const lanehop::Vehicle& v : lanehop::kVehicles)
        for (const char* name : {v.body, v.overlay1.picture, v.overlay2.picture, v.lock, v.shadow})
            if (name) names.insert(name);
    return names;
}

// The numbers each numbered series of the game runs over (first, last), one
// range per %d in the name.
const std::map<std::string, std::vector<std::pair<int, int>>>& seriesRanges() {
    static const std::map<std::string, std::vector<std::pair<int, int>>> ranges = {
        {"coin%d.png", {{1, 6}}},           {"confetti%d_%d.png", {{1, 3}, {0, 6}}},
        {"ground%d.png", {{1, 4}}},         {"floor%d.png", {{1, 4}}},
        {"roof%d.png", {{1, 3}}},           {"win_ground%d.png", {{1, 7}}},
        {"win%d.png", {{1, 7}}},            {"win_roof%d.png", {{1, 6}}},
        {"fore_bush%d.png", {{0, 2}}},      {"home_char1_%d.png", {{1, 6}}},
        {"home_char2_%d.png", {{1, 6}}},    {"final_head1_%d.png", {{1, 5}}},
        {"final_head2_%d.png", {{1, 5}}},   {"text%d.png", {{1, 4}}},
        {"text_tail%d.png", {{1, 4}}},      {"shopcart_%d.png", {{1, 3}}},
        {"woodcar_%d.png", {{1, 3}}},
    };
    return ranges;
}

// Expands one name; a series the table does not know is reported, not guessed.
void expandInto(const std::string& name, std::set<std::string>& out) {
    if (name.find('%') == std::string::npos) {
        out.insert(name);
        return;
    }
    const auto found = seriesRanges().find(name);
    if (found == seriesRanges().end()) {
        ADD_FAILURE() << "the game formats " << name << " but the test knows no number range for it";
        return;
    }
    const auto& r = found->second;
    char buffer[128];
    for (int i = r[0].first; i <= r[0].second; ++i) {
        if (r.size() == 1) {
            std::snprintf(buffer, sizeof buffer, name.c_str(), i);
            out.insert(buffer);
            continue;
        }
        for (int j = r[1].first; j <= r[1].second; ++j) {
            std::snprintf(buffer, sizeof buffer, name.c_str(), i, j);
            out.insert(buffer);
        }
    }
}

// Every "....png" literal in the game's sources, series expanded. The crash
// photo "caption.png" is written by the game into its own folder at every
// crash, so it is not a package picture.
std::set<std::string> picturesNamedInGame() {
    std::set<std::string> names;
    const std::regex literal("\"([A-Za-z0-9_%./-]+\\.png)\"");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LANEHOP_SOURCE_DIR) / "game")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string name = (*it)[1].str();
            if (name != "caption.png") expandInto(name, names);
        }
    }
    return names;
}

struct Size {
    int w = 0, h = 0;
};

// Opens a package picture with SDL_image; {0, 0} when it does not load.
Size pictureSize(const std::string& name) {
    SDL_Surface* s = IMG_Load((packageDir() / name).string().c_str());
    if (!s) return {};
    const Size size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(Pictures, ListAndGameSourcesNameTheSeriesInFull) {
    const std::set<std::string> listed = manifestNames();
    EXPECT_GE(listed.size(), 200u);
    for (const char* name : {"coin6.png", "confetti3_6.png", "fore_bush0.png", "final_head1_5.png", "win_roof6.png",
                             "menu_icon_replay.png"})
        EXPECT_TRUE(listed.count(name)) << name << " is missing from assets/pictures.txt";
    const std::string last = std::to_string(lanehop::kVehicleCount);
    EXPECT_TRUE(listed.count("img_item_" + last + "_shadow.png")) << "the last vehicle's shadow";
    EXPECT_TRUE(listed.count("img_item_2_lock.png")) << "the first vehicle for sale is locked at first";
    EXPECT_FALSE(listed.count("img_item_1_lock.png")) << "the free cart has no locked look";
    EXPECT_FALSE(picturesNamedInGame().empty());
}

TEST_F(Pictures, EveryNameTheGameCanLoadIsABakedPng) {
    ASSERT_FALSE(packageDir().empty()) << "LANEHOP_ASSETS is not set";
    std::set<std::string> wanted = manifestNames();
    const std::set<std::string> fromGame = picturesNamedInGame();
    wanted.insert(fromGame.begin(), fromGame.end());
    std::vector<std::string> broken;
    for (const std::string& name : wanted) {
        const Size s = pictureSize(name);
        if (s.w <= 0 || s.h <= 0) broken.push_back(name);
    }
    std::string list;
    for (const std::string& name : broken) list += " " + name;
    EXPECT_TRUE(broken.empty()) << broken.size() << " pictures missing or unreadable:" << list;
}

// Size rules, in points (a picture's own size is its size on the track).
struct SizeRule {
    const char* name;
    int minW, maxW, minH, maxH;
    const char* why;
};

constexpr int kAny = 100000;

const SizeRule kSizeRules[] = {
    {"img_home_bg.png", 1120, 1120, 1136, 1136, "the panel is the screen plus the 480-wide settings page"},
    {"img_shop_bg.png", 1120, 1120, 1136, 1136, "the panel is the screen plus the 480-wide settings page"},
    // Boxes stand at y 10..29: they must cover the rider at 0 and miss lane 2 at 70.
    {"obs_box1.png", 1, kAny, 58, 81, "a box at y 29 must reach down to lane 1 and stay below lane 2"},
    {"obs_box2.png", 1, kAny, 58, 81, "a box at y 29 must reach down to lane 1 and stay below lane 2"},
    {"obs_roadblock.png", 1, kAny, 46, 93, "a road block at y 23 must cover lane 1 only"},
    {"obs_car.png", 234, 254, 60, 79, "a car at y 30 covers lane 1, not lane 2; its hood sits at (122, 63)"},
    {"obs_trashbin.png", 1, 120, 144, 170, "a bin at y 72 must cover the lane and be cleared by a jump"},
    {"obst_hole.png", 250, 399, 12, 100, "a hole at y 6 must cover the lane; its cap starts at x 200"},
    {"road.png", 840, kAny, 230, 300,
     "tiles are laid 635 apart, wrap 568.5 on and must reach past the screen behind the rider; both lanes 70 inside their edges"},
    {"grass.png", 888, kAny, 1, kAny, "grass tiles are 568.5 apart and wrap at half their width: they must wrap off the screen"},
    {"back_city.png", 780, kAny, 1, kAny, "city tiles are 780 apart"},
    {"gamescene_header.png", 1, 640, 210, 240,
     "hung 30 below the top on the results screen, its score label at 105 must stay on the screen"},
    {"sharing_frame.png", 318, kAny, 366, kAny, "the 318 x 300 photo sits 33 above the frame's centre"},
    {"menu_icon_play.png", 1, 400, 1, 170, "the play button at y 180 must clear the row at y 45"},
    {"settings_switch_on.png", 1, 220, 1, 200, "the switches stand 230 apart on the page"},
    {"settings_switch_off.png", 1, 220, 1, 200, "the switches stand 230 apart on the page"},
    {"settings_button2.png", 450, 480, 1, kAny,
     "on the 480-wide side page it carries \"SHARE SCREENSHOT\", 435 wide at the label's size"},
};

TEST_F(Pictures, SizesFitTheLayoutAndHitBoxRules) {
    for (const SizeRule& rule : kSizeRules) {
        const Size s = pictureSize(rule.name);
        EXPECT_TRUE(s.w >= rule.minW && s.w <= rule.maxW && s.h >= rule.minH && s.h <= rule.maxH)
            << rule.name << " is " << s.w << " x " << s.h << ": " << rule.why;
    }
    for (int i = 1; i <= 6; ++i) {
        const std::string coin = "coin" + std::to_string(i) + ".png";
        EXPECT_GE(pictureSize(coin).h, 12) << coin << ": a coin must reach its lane's line";
    }
}

TEST_F(Pictures, BottomRowIconsFitTheirRowAndSpacing) {
    // The row's centres are 45 above the bottom edge and the closest two 148
    // apart (results screen), so an icon taller than 90 is cut by the edge.
    for (const char* name : {"menu_icon_settings.png", "menu_icon_gamecenter.png", "menu_icon_shop.png",
                             "menu_icon_share.png", "menu_icon_replay.png", "menu_icon_close.png"}) {
        const Size s = pictureSize(name);
        EXPECT_TRUE(s.w > 0 && s.w <= 148 && s.h > 0 && s.h <= 90) << name << " is " << s.w << " x " << s.h;
    }
}

TEST_F(Pictures, VehiclesAreDrawnAtThreeTimesRideSizeAndLocksMatchThem) {
    for (const lanehop::Vehicle& vehicle : lanehop::kVehicles) {
        const Size v = pictureSize(vehicle.body);
        EXPECT_TRUE(v.w >= 300 && v.w <= 450) << vehicle.body << " is " << v.w << " wide";
        if (!vehicle.lock) continue;  // the free cart has no locked look
        const Size l = pictureSize(vehicle.lock);
        EXPECT_TRUE(l.w == v.w && l.h == v.h)
            << vehicle.lock << " is " << l.w << " x " << l.h << ", " << vehicle.body << " " << v.w << " x " << v.h;
    }
}

// Pictures meant to meet their neighbours edge to edge, or to run off the
// screen: tiles of the strips and the sky, the panels, the pads and the
// banners hung from the top edge, halves mirrored at their inner edge, the
// praise titles' speed tails, whose streaks start at their word.
const std::set<std::string>& edgeToEdge() {
    static const std::set<std::string> names = {
        "road.png", "grass.png", "tile_grass.png", "back_city.png", "sky_tile.png", "img_home_bg.png",
        "img_shop_bg.png", "screenTail.png", "gamescene_header.png", "menu_center_back.png", "results_band.png",
        "results_crutch.png", "ground1.png", "ground2.png", "ground3.png", "ground4.png", "floor1.png", "floor2.png",
        "floor3.png", "floor4.png", "roof1.png", "roof2.png", "roof3.png", "text_tail1.png", "text_tail2.png",
        "text_tail3.png", "text_tail4.png"};
    return names;
}

// How many pixels of the outermost rows and columns are more than faintly
// covered.
int coveredBorderPixels(const std::string& name) {
    SDL_Surface* loaded = IMG_Load((packageDir() / name).string().c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return -1;
    int covered = 0;
    const auto alpha = [&](int x, int y) { return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
    for (int x = 0; x < s->w; ++x) covered += (alpha(x, 0) > 40) + (alpha(x, s->h - 1) > 40);
    for (int y = 1; y + 1 < s->h; ++y) covered += (alpha(0, y) > 40) + (alpha(s->w - 1, y) > 40);
    SDL_FreeSurface(s);
    return covered;
}

// An outline that runs into the picture's border is cut off there: every
// picture that stands on its own keeps a clear margin.
TEST_F(Pictures, FreeStandingPicturesKeepTheirOutlinesInside) {
    std::string cut;
    int count = 0;
    for (const std::string& name : manifestNames()) {
        if (edgeToEdge().count(name)) continue;
        const int covered = coveredBorderPixels(name);
        ASSERT_GE(covered, 0) << name;
        if (covered > 0) cut += " " + name + "(" + std::to_string(covered) + ")", ++count;
    }
    EXPECT_TRUE(cut.empty()) << count << " pictures touch their border:" << cut;
}

// Any storey stands on any other, and any window fits on any storey it may land on.
TEST_F(Pictures, HousePartsAreInterchangeable) {
    struct Family {
        const char* storey;
        int storeys;
        const char* window;
        int windows;
    };
    const Family families[] = {{"ground%d.png", 4, "win_ground%d.png", 7},
                               {"floor%d.png", 4, "win%d.png", 7},
                               {"roof%d.png", 3, "win_roof%d.png", 6}};
    char name[64];
    const int width = pictureSize("ground1.png").w;
    ASSERT_GT(width, 0);
    for (const Family& f : families) {
        int lowest = kAny;
        for (int i = 1; i <= f.storeys; ++i) {
            std::snprintf(name, sizeof name, f.storey, i);
            const Size s = pictureSize(name);
            EXPECT_EQ(s.w, width) << name << " must be as wide as every other storey";
            lowest = std::min(lowest, s.h);
        }
        for (int i = 1; i <= f.windows; ++i) {
            std::snprintf(name, sizeof name, f.window, i);
            const Size s = pictureSize(name);
            EXPECT_TRUE(s.w > 0 && s.w < width && s.h < lowest)
                << name << " (" << s.w << " x " << s.h << ") must fit inside every " << f.storey;
        }
    }
}

// An RGBA copy of a package picture; null when it does not load.
SDL_Surface* loadRGBA(const fs::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

uint32_t pixelAt(const SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
}

// The atlas index names every picture of the list once, inside its page,
// overlapping no other; each page shows each of its pictures pixel for
// pixel, with the picture's edge repeated one pixel out.
TEST_F(Pictures, AtlasPagesHoldEveryPictureAsItsOwnFileShowsIt) {
    std::ifstream index(packageDir() / "atlases.txt");
    ASSERT_TRUE(index) << "no atlases.txt in the package";
    struct Entry {
        std::string picture, page;
        int x, y, w, h;
    };
    std::map<std::string, std::vector<Entry>> byPage;
    std::set<std::string> named;
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        ASSERT_TRUE(fields >> e.picture >> e.page >> e.x >> e.y >> e.w >> e.h) << line;
        EXPECT_TRUE(named.insert(e.picture).second) << e.picture << " is indexed twice";
        byPage[e.page].push_back(e);
    }
    EXPECT_EQ(named, manifestNames());
    EXPECT_LE(byPage.size(), 4u) << "the pictures should fit on a few pages";
    for (const auto& [page, entries] : byPage) {
        SDL_Surface* sheet = loadRGBA(packageDir() / page);
        ASSERT_NE(sheet, nullptr) << page;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            ASSERT_TRUE(e.x >= 1 && e.y >= 1 && e.x + e.w + 1 <= sheet->w && e.y + e.h + 1 <= sheet->h)
                << e.picture << " lies off " << page;
            for (size_t j = i + 1; j < entries.size(); ++j) {
                const Entry& o = entries[j];
                EXPECT_TRUE(e.x + e.w + 1 <= o.x - 1 || o.x + o.w + 1 <= e.x - 1 || e.y + e.h + 1 <= o.y - 1 ||
                            o.y + o.h + 1 <= e.y - 1)
                    << e.picture << " and " << o.picture << " overlap on " << page;
            }
            SDL_Surface* own = loadRGBA(packageDir() / e.picture);
            ASSERT_NE(own, nullptr) << e.picture;
            ASSERT_EQ(own->w, e.w) << e.picture;
            ASSERT_EQ(own->h, e.h) << e.picture;
            int differ = 0;
            for (int y = 0; y < e.h; ++y)
                for (int x = 0; x < e.w; ++x) differ += pixelAt(own, x, y) != pixelAt(sheet, e.x + x, e.y + y);
            EXPECT_EQ(differ, 0) << e.picture << " differs from its place on " << page;
            EXPECT_EQ(pixelAt(sheet, e.x - 1, e.y - 1), pixelAt(own, 0, 0)) << e.picture << ": no repeated edge";
            EXPECT_EQ(pixelAt(sheet, e.x + e.w, e.y + e.h), pixelAt(own, e.w - 1, e.h - 1)) << e.picture;
            SDL_FreeSurface(own);
        }
        SDL_FreeSurface(sheet);
    }
}

// The sharp package beside the package (the desktop's big videos draw from
// it): every picture of the package drawn on round(its size x 1.69) pixels,
// so each keeps its size in points, all of them on its own atlas pages, and
// every other file of the package there too (as a link).
TEST_F(Pictures, TheSharpPackageHoldsEveryPictureFinerAtItsSizeInPoints) {
    const fs::path sharp = packageDir().string() + "-sharp";
    std::ifstream scaleFile(sharp / "pixels_per_point.txt");
    ASSERT_TRUE(scaleFile) << "no sharp package beside the package: " << sharp;
    double scale = 0;
    ASSERT_TRUE(scaleFile >> scale);
    EXPECT_DOUBLE_EQ(scale, 1.69);
    std::set<std::string> sharpIndexed;
    std::ifstream index(sharp / "atlases.txt");
    for (std::string line; std::getline(index, line);) {
        std::istringstream fields(line);
        std::string picture;
        if (!line.empty() && line[0] != '#' && fields >> picture) sharpIndexed.insert(picture);
    }
    EXPECT_EQ(sharpIndexed, manifestNames()) << "every picture on the sharp package's own pages";
    for (const std::string& name : manifestNames()) {
        const Size base = pictureSize(name);
        SDL_Surface* fine = IMG_Load((sharp / name).string().c_str());
        ASSERT_NE(fine, nullptr) << name;
        EXPECT_FALSE(fs::is_symlink(sharp / name)) << name << " is the package's own, not baked finer";
        EXPECT_EQ(fine->w, int(std::lround(base.w * scale))) << name;
        EXPECT_EQ(fine->h, int(std::lround(base.h * scale))) << name;
        EXPECT_EQ(std::lround(fine->w / scale), base.w) << name << ": its size in points";
        EXPECT_EQ(std::lround(fine->h / scale), base.h) << name;
        SDL_FreeSurface(fine);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(packageDir()))
        EXPECT_TRUE(fs::exists(sharp / entry.path().filename())) << entry.path().filename() << " is not in the sharp package";
}

}  // namespace
