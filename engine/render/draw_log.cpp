// DrawLog: see draw_log.h.
#include "engine/render/draw_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "engine/render/picture_writer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Digits only: strtoull alone would also take leading spaces, a sign or trailing text, so "-1" or
// "12x" is refused before it runs. Zero and overflow fail too, and out is written only on success.
bool parseCount(const std::string& text, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like a failed number.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || value == 0) return false;
    out = value;
    return true;
}

}  // namespace

DrawLog::DrawLog(std::string folder, uint64_t first, uint64_t count)
    : folder_(std::move(folder)), first_(first), count_(count) {}

DrawLog::~DrawLog() { close(); }

// Splits at the first two colons only, so the folder may hold more: "120:60:out:a" gives first
// 120, count 60 and folder "out:a". An empty folder is refused. When the count is bad, first has
// already been overwritten.
bool DrawLog::parse(const std::string& text, uint64_t& first, uint64_t& count, std::string& folder) {
    const size_t a = text.find(':');
    // Without a first colon b is npos as well, so the one test below covers both.
    const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos || b + 1 == text.size()) return false;
    if (!parseCount(text.substr(0, a), first) || !parseCount(text.substr(a + 1, b - a - 1), count)) return false;
    folder = text.substr(b + 1);
    return true;
}

bool DrawLog::open(std::string& error) {
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    if (failed) {
        error = "cannot make " + folder_ + ": " + failed.message();
        return false;
    }
    folder_ = std::filesystem::absolute(folder_, failed).string();
    const std::string path = folder_ + "/draws.txt";
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The range is inclusive: first 120 and count 60 end at frame 179.
    std::fprintf(file_, "# lanehop draw log: frames %llu to %llu\n", (unsigned long long)first_,
                 (unsigned long long)(first_ + count_ - 1));
    return true;
}

void DrawLog::close() {
    // Clearing the pointer lets the destructor close again after beginFrame has closed the file.
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void DrawLog::beginFrame(int outputWidth, int outputHeight) {
    ++frame_;
    // The file is closed as a later frame begins, since a frame's quads arrive only after its own
    // beginFrame.
    if (file_ && finished()) {
        close();
        logInfo("render", "draw log of %llu frames written to %s", (unsigned long long)count_, folder_.c_str());
    }
    if (!recording()) return;
    if (outputWidth != width_ || outputHeight != height_) std::fprintf(file_, "size %d %d\n", outputWidth, outputHeight);
    width_ = outputWidth, height_ = outputHeight;
    std::fprintf(file_, "frame %llu\n", (unsigned long long)frame_);
}

// A picture's first quad names it: its file, or its pixels written to one.
int DrawLog::idOf(Texture* texture) {
    if (!texture) return 0;
    auto known = ids_.find(texture->serial());
    if (known != ids_.end()) return known->second;
    // Ids run from 1 in order of first use; 0 is left for quads without a picture.
    const int id = int(ids_.size()) + 1;
    // Remembered before the pixels are written, so a failed write is logged once and not tried
    // again for each quad.
    ids_.emplace(texture->serial(), id);
    std::string file = texture->sourceFile();
    if (!file.empty()) {
        std::error_code failed;
        file = std::filesystem::absolute(file, failed).string();
    } else {
        file = folder_ + "/texture-" + std::to_string(id) + ".png";
        std::string error;
        if (!texture->copyPixels(pixels_) ||
            !writePNG(pixels_.data(), texture->getPixelsWide(), texture->getPixelsHigh(), file, error))
            logError("render", "draw log: picture %d (\"%s\") not written: %s", id, texture->getKey().c_str(),
                     error.c_str());
    }
    std::fprintf(file_, "texture %d %d %d %s %s\n", id, texture->getPixelsWide(), texture->getPixelsHigh(),
                 texture->isSmooth() ? "linear" : "nearest", file.c_str());
    return id;
}

void DrawLog::quad(Texture* texture, const float corners[8], const float uv[8], Color4B color, bool blended,
                   bool sent) {
    if (!recording()) return;
    // This may write a whole "texture" line, so it must come before the quad's line is begun.
    const int id = idOf(texture);
    std::fprintf(file_, "q %d %s %d %d %d %d", id, blended ? "blend" : "none", color.r, color.g, color.b, color.a);
    for (int i = 0; i < 8; ++i) std::fprintf(file_, " %.3f", corners[i]);
    // Quads without a picture get zeros, which keeps the number of fields the same on each "q"
    // line.
    for (int i = 0; i < 8; ++i) std::fprintf(file_, " %.6f", texture ? uv[i] : 0.0f);
    std::fprintf(file_, " %d\n", sent ? 1 : 0);
}

}  // namespace engine
