// Package files the game cannot use: a folder in a file's place, a picture
// whose header claims more than any picture of the game, a broken file.
// Each is turned down without decoding, logged once, remembered, and shown
// as the placeholder; nothing throws.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "backend/headless/sound_duration.h"
#include "engine/files/package_read.h"
#include "engine/render/texture_cache.h"
#include "engine/context/engine.h"
#include "tests/support/picture_files.h"

using namespace engine;
using testing_pictures::LogCapture;
using testing_pictures::TempFolder;

namespace {

class PackageGuardTest : public ::testing::Test {
protected:
    Engine engine_;
    TempFolder folder{"lanehop-guard"};
    void TearDown() override { TextureCache::get().removeAllTextures(); }
};

TEST_F(PackageGuardTest, UnusablePicturesShowThePlaceholderWithOneLineNamingWhy) {
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {
        {"wide.png", "5000 x 1 pixels, beyond 4096 x 4096"},
        {"tall.png", "1 x 4097 pixels"},
        {"folder.png", "it is a folder"},
        {"text.png", "not a PNG picture"},
        {"missing.png", "No such file"},
    };
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("wide.png"), 5000, 1, Color4B(1, 2, 3, 255)));
    ASSERT_TRUE(testing_pictures::writeSolidPicture(folder.path("tall.png"), 1, 4097, Color4B(1, 2, 3, 255)));
    ASSERT_EQ(mkdir(folder.path("folder.png").c_str(), 0755), 0);
    std::ofstream(folder.path("text.png")) << "not a picture at all";
    Texture* placeholder = TextureCache::get().addImage(folder.path("missing.png"));
    for (const Case& c : cases) {
        LogCapture log;
        const std::string path = folder.path(c.name);
        for (int use = 0; use < 3; ++use) EXPECT_EQ(TextureCache::get().addImage(path), placeholder) << c.name;
        if (std::string(c.name) == "missing.png") continue;  // logged before the capture
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.count(LogId::PictureMissing), 1) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.says), std::string::npos) << log.lines()[0];
    }
}

// A failed load is remembered: the file is not read again at every use
// (each try of a huge picture cost a whole decode), until it is dropped.
TEST_F(PackageGuardTest, AFailedPictureIsNotTriedAgainUntilItIsDropped) {
    const std::string path = folder.path("later.png");
    Texture* placeholder = TextureCache::get().addImage(path);
    ASSERT_TRUE(testing_pictures::writeSolidPicture(path, 4, 4, Color4B(9, 9, 9, 255)));
    EXPECT_EQ(TextureCache::get().addImage(path), placeholder);
    EXPECT_EQ(TextureCache::get().addImageIfExists(path), nullptr);
    TextureCache::get().removeTextureForKey(path);
    Texture* loaded = TextureCache::get().addImage(path);
    ASSERT_NE(loaded, placeholder);
    EXPECT_EQ(loaded->getPixelsWide(), 4);
}

TEST_F(PackageGuardTest, ASoundThatIsAFolderOrTooLargeHasNoLengthAndThrowsNothing) {
    ASSERT_EQ(mkdir(folder.path("Coin.mp3").c_str(), 0755), 0);
    EXPECT_EQ(backend::soundDurationSeconds(folder.path("Coin.mp3")), 0.0);
    std::vector<uint8_t> data;
    std::string why;
    EXPECT_FALSE(readPackageFile(folder.path("Coin.mp3"), 100, data, why));
    EXPECT_EQ(why, "it is a folder");
    std::ofstream(folder.path("big.bin")) << std::string(101, 'x');
    EXPECT_FALSE(readPackageFile(folder.path("big.bin"), 100, data, why));
    EXPECT_EQ(why, "101 bytes, more than the 100 allowed");
    ASSERT_TRUE(readPackageFile(folder.path("big.bin"), 101, data, why)) << why;
    EXPECT_EQ(data.size(), 101u);
}

}  // namespace
