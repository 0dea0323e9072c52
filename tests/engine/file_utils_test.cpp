// FileUtils: the package's names.txt maps names the game asks for to the
// files the package holds; bare names only, a bad line left out with one
// log line.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/file_utils.h"
#include "engine/context/engine.h"
#include "tests/support/picture_files.h"

using namespace engine;
using testing_pictures::LogCapture;
using testing_pictures::TempFolder;

TEST(FileUtilsNames, APackagesNamesMapWhatIsAskedForToWhatItHolds) {
    Engine engine;
    TempFolder folder("lanehop-names");
    std::ofstream(folder.path("names.txt")) << "# asked held\n"
                                               "Music.mp3 Music.ogg\n"
                                               "\n"
                                               "Jump.mp3 ../elsewhere.ogg\n"
                                               "Three.mp3 three.ogg extra\n"
                                               "Alone.mp3\n";
    LogCapture log;
    FileUtils::get().setAssetsPath(folder.dir());
    const std::string package = folder.dir() + "/";
    const struct {
        const char* asked;
        std::string path;
    } cases[] = {
        {"Music.mp3", package + "Music.ogg"},
        {"Jump.mp3", package + "Jump.mp3"},    // a path is not a name: left out
        {"Three.mp3", package + "Three.mp3"},  // three words
        {"Alone.mp3", package + "Alone.mp3"},  // one word
        {"Coin.mp3", package + "Coin.mp3"},
        {"/abs/Music.mp3", "/abs/Music.mp3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::get().fullPathForFilename(c.asked), c.path) << c.asked;
    EXPECT_EQ(log.lines().size(), 3u);

    // Another package without one maps nothing.
    TempFolder other("lanehop-names");
    FileUtils::get().setAssetsPath(other.dir());
    EXPECT_EQ(FileUtils::get().fullPathForFilename("Music.mp3"), other.dir() + "/Music.mp3");
}
