// DrawLog: a record of what the renderer is handed over a stretch of
// frames -- every quad it queued, in order, with its picture, corners,
// texture corners, tint and blending -- written to a folder, so another
// program can draw the very same frames (bench/love_peer does, to compare
// what a frame costs us with what it costs LOVE).
//
// The folder holds draws.txt and the PNGs of pictures that have no file of
// their own (text). draws.txt, one item a line, numbers in output pixels
// (origin top-left, y down):
//   size W H                 the output's size
//   texture ID W H FILTER FILE
//                            a picture (FILTER linear | nearest; FILE an
//                            absolute path), named before its first quad
//   frame N                  the renderer's Nth frame begins (from 1)
//   q ID BLEND R G B A x0 y0 x1 y1 x2 y2 x3 y3 u0 v0 u1 v1 u2 v2 u3 v3 SENT
//                            a quad: ID 0 is plain colour; BLEND blend |
//                            none; texture corners 0..1; SENT 1, or 0 when
//                            the renderer skipped it (wholly under an
//                            opaque quad drawn later)
// Recording costs nothing while no log is set on the renderer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/types.h"

namespace engine {

class Texture;

class DrawLog {
public:
    // Frames first .. first + count - 1 (counted from 1) go to the folder.
    DrawLog(std::string folder, uint64_t first, uint64_t count);
    ~DrawLog();
    DrawLog(const DrawLog&) = delete;
    DrawLog& operator=(const DrawLog&) = delete;

    // "FIRST:COUNT:FOLDER"; false when it is not that.
    static bool parse(const std::string& text, uint64_t& first, uint64_t& count, std::string& folder);

    // Makes the folder and opens draws.txt; false, with the reason, when it cannot.
    bool open(std::string& error);
    void beginFrame(int outputWidth, int outputHeight);
    bool recording() const { return file_ && frame_ >= first_ && frame_ < first_ + count_; }
    // corners: four x, y pairs in output pixels; uv: four u, v pairs.
    void quad(Texture* texture, const float corners[8], const float uv[8], Color4B color, bool blended, bool sent);
    // Whether every frame asked for is written (the file is closed then).
    bool finished() const { return frame_ >= first_ + count_; }

private:
    int idOf(Texture* texture);
    void close();

    std::string folder_;
    uint64_t first_, count_;
    uint64_t frame_ = 0;
    std::FILE* file_ = nullptr;
    int width_ = 0, height_ = 0;
    std::unordered_map<uint64_t, int> ids_;  // by texture serial
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
