// readScreen: glReadPixels straight under SDL's OpenGL renderers, SDL's
// own read elsewhere; submitDrawing: glFlush under them.
#include "engine/render/screen_read.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>

#include "engine/base/log.h"

namespace engine {
namespace {

// Which of SDL's GL renderers draws, if one does.
enum class GLKind { None, Desktop, ES };

GLKind glKindOf(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name) return GLKind::None;
    if (std::strcmp(info.name, "opengl") == 0) return GLKind::Desktop;
    if (std::strcmp(info.name, "opengles2") == 0) return GLKind::ES;
    return GLKind::None;
}

// The GL calls these need, from the GL library SDL has loaded now (a test
// may have had a window's and then an offscreen one's).
struct Calls {
    using ReadPixels = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    using PixelStore = void(APIENTRY*)(GLenum, GLint);
    using ReadBuffer = void(APIENTRY*)(GLenum);
    using GetError = GLenum(APIENTRY*)();
    using Flush = void(APIENTRY*)();
    ReadPixels readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    PixelStore pixelStore = reinterpret_cast<PixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
    ReadBuffer readBuffer = reinterpret_cast<ReadBuffer>(SDL_GL_GetProcAddress("glReadBuffer"));  // none in ES 2
    GetError getError = reinterpret_cast<GetError>(SDL_GL_GetProcAddress("glGetError"));
    Flush flush = reinterpret_cast<Flush>(SDL_GL_GetProcAddress("glFlush"));
};

// A pixel read as B G R A bytes (the word 0xAARRGGBB, little-endian) as
// R G B A bytes; one read as R G B A as it is. Both opaque.
inline uint32_t fromBGRA(uint32_t p) {
    return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}
inline uint32_t fromRGBA(uint32_t p) { return 0xFF000000u | p; }

// Rows read bottom-up turned top-down, each pixel through `turn`, in
// place: two rows swapped at once.
template <uint32_t (*turn)(uint32_t)>
void flipRows(uint8_t* pixels, int width, int height) {
    auto* words = reinterpret_cast<uint32_t*>(pixels);  // a vector's storage is aligned for any word
    for (int y = 0; y < height / 2; ++y) {
        uint32_t* __restrict top = words + size_t(y) * width;
        uint32_t* __restrict bottom = words + size_t(height - 1 - y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t t = top[x], b = bottom[x];
            top[x] = turn(b);
            bottom[x] = turn(t);
        }
    }
    if (height % 2) {
        uint32_t* middle = words + size_t(height / 2) * width;
        for (int x = 0; x < width; ++x) middle[x] = turn(middle[x]);
    }
}

// The frame's commands go out first (SDL queues them, and running them
// makes the renderer's context current); then the back buffer is read as
// SDL would read it, with the pack state set as this read needs it. The
// desktop's reads come in its own order, BGRA; ES 2 promises only RGBA.
bool readWithGL(SDL_Renderer* sdl, std::vector<uint8_t>& rgba, const ScreenArea& area) {
    const GLKind kind = glKindOf(sdl);
    if (kind == GLKind::None) return false;
    const Calls gl;
    if (!gl.readPixels || !gl.pixelStore || !gl.getError || (kind == GLKind::Desktop && !gl.readBuffer)) return false;
    int outputHigh = 0;
    if (SDL_RenderFlush(sdl) != 0 || SDL_GetRendererOutputSize(sdl, nullptr, &outputHigh) != 0) return false;
    while (gl.getError() != GL_NO_ERROR) {}  // earlier errors are not this read's
    gl.pixelStore(GL_PACK_ALIGNMENT, 4);
    if (kind == GLKind::Desktop) {
        gl.readBuffer(GL_BACK);
        gl.pixelStore(GL_PACK_ROW_LENGTH, 0);
    }
    // GL counts rows from the bottom.
    const int bottom = outputHigh - area.y - area.height;
    gl.readPixels(area.x, bottom, area.width, area.height, kind == GLKind::Desktop ? GL_BGRA : GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba.data());
    if (gl.getError() != GL_NO_ERROR) return false;
    if (kind == GLKind::Desktop) flipRows<fromBGRA>(rgba.data(), area.width, area.height);
    else flipRows<fromRGBA>(rgba.data(), area.width, area.height);
    return true;
}

}  // namespace

// SDL's own read takes the rectangle in output pixels (within its viewport).
bool readScreen(SDL_Renderer* sdl, std::vector<uint8_t>& rgba, const ScreenArea& area) {
    const size_t bytes = size_t(area.width) * area.height * 4;
    if (rgba.size() != bytes) rgba.resize(bytes);
    if (readWithGL(sdl, rgba, area)) return true;
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    if (SDL_RenderReadPixels(sdl, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), area.width * 4) != 0) {
        logErrorItem(LogId::ScreenNotRead, "render", "cannot read the screen: %s", SDL_GetError());
        return false;
    }
    for (size_t i = 3; i < bytes; i += 4) rgba[i] = 255;
    return true;
}

bool drawsWithDesktopGL(SDL_Renderer* sdl) { return glKindOf(sdl) == GLKind::Desktop; }

void submitDrawing(SDL_Renderer* sdl) {
    if (SDL_RenderFlush(sdl) != 0 || glKindOf(sdl) == GLKind::None) return;
    const Calls gl;
    if (gl.flush) gl.flush();
}

}  // namespace engine
