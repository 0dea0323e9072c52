// Pictures made on the spot with SDL surfaces, in a temporary folder that
// goes away with the object, and a log sink that collects what was logged.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/types.h"

namespace testing_pictures {

class TempFolder {
public:
    explicit TempFolder(const char* stem = "lanehop-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// One colour per quarter: top-left, top-right, bottom-left, bottom-right (as
// the picture is seen, rows from the top).
struct Quarters {
    engine::Color4B topLeft, topRight, bottomLeft, bottomRight;
};

inline bool writePicture(const std::string& path, int w, int h, const Quarters& q) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            bool top = y < h / 2, left = x < w / 2;
            engine::Color4B c = top ? (left ? q.topLeft : q.topRight) : (left ? q.bottomLeft : q.bottomRight);
            uint8_t* p = row + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline bool writeSolidPicture(const std::string& path, int w, int h, engine::Color4B c) {
    return writePicture(path, w, h, {c, c, c, c});
}

// The pixel (x, y from the top) of a PNG file; alpha 0 when unreadable.
inline engine::Color4B pixelOfFile(const std::string& path, int x, int y) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return {};
    engine::Color4B c;
    if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
        const uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        c = engine::Color4B(p[0], p[1], p[2], p[3]);
    }
    SDL_FreeSurface(s);
    return c;
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::setLogEntrySink([this](const engine::LogEntry& e) {
            lines_.push_back(e.tag + ": " + e.message);
            ids_.push_back(e.id);
        });
    }
    ~LogCapture() { engine::setLogEntrySink({}); }
    const std::vector<std::string>& lines() const { return lines_; }
    // The items logged with this id.
    int count(engine::LogId id) const { return int(std::count(ids_.begin(), ids_.end(), id)); }
    int count(const std::string& needle) const {
        int n = 0;
        for (const auto& line : lines_) n += line.find(needle) != std::string::npos;
        return n;
    }

private:
    std::vector<std::string> lines_;
    std::vector<engine::LogId> ids_;
};

}  // namespace testing_pictures
