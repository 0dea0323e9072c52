// ScreenReadRing: frames drawn into render targets of their own under SDL's
// desktop OpenGL renderer, read from there later (glGetTexImage); readScreen
// at once elsewhere.
#include "engine/render/screen_read_ring.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/base/log.h"

namespace engine {

// The GL calls the ring needs, from the GL library SDL has loaded.
struct ScreenReadRing::Calls {
    using GetTexImage = void(APIENTRY*)(GLenum, GLint, GLenum, GLenum, void*);
    using PixelStore = void(APIENTRY*)(GLenum, GLint);
    using GetError = GLenum(APIENTRY*)();
    using Flush = void(APIENTRY*)();
    template <typename F>
    static F get(const char* name) {
        return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    }
    GetTexImage getTexImage = get<GetTexImage>("glGetTexImage");
    PixelStore pixelStore = get<PixelStore>("glPixelStorei");
    GetError getError = get<GetError>("glGetError");
    Flush flush = get<Flush>("glFlush");
    bool complete() const { return getTexImage && pixelStore && getError && flush; }
};

ScreenReadRing::ScreenReadRing(int slots) : slots_(size_t(slots > 0 ? slots : 1)) {}

ScreenReadRing::~ScreenReadRing() { delete gl_; }

void ScreenReadRing::release() {
    for (Slot& slot : slots_) {
        if (slot.picture) SDL_DestroyTexture(slot.picture);
        slot.picture = nullptr, slot.drawnInto = false, slot.mapped = false;
    }
    deferred_ = false;
}

// A picture the size of the output, which SDL's GL renderer keeps as a
// whole texture (texture coordinates 0 to 1: no padding to read past).
bool ScreenReadRing::makePicture(SDL_Renderer* sdl, Slot& slot) {
    int wide = 0, high = 0;
    if (SDL_GetRendererOutputSize(sdl, &wide, &high) != 0 || wide < 1 || high < 1) return false;
    if (slot.picture && (slot.pictureWide != wide || slot.pictureHigh != high)) {
        SDL_DestroyTexture(slot.picture);
        slot.picture = nullptr;
    }
    if (slot.picture) return true;
    slot.picture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, wide, high);
    if (!slot.picture) return false;
    float u = 0, v = 0;
    const bool whole = SDL_GL_BindTexture(slot.picture, &u, &v) == 0 && u == 1.0f && v == 1.0f;
    SDL_GL_UnbindTexture(slot.picture);
    if (!whole) {
        SDL_DestroyTexture(slot.picture);
        slot.picture = nullptr;
        return false;
    }
    slot.pictureWide = wide, slot.pictureHigh = high;
    slot.memory.resize(size_t(wide) * high * 4);
    return true;
}

void ScreenReadRing::drawInto(SDL_Renderer* sdl, int index) {
    Slot& slot = slots_[size_t(index)];
    if (slot.mapped) unmap(index);
    slot.drawnInto = false;
    if (sdl != sdl_) {
        // Another renderer: the pictures went with the one they were made
        // for (SDL frees a renderer's textures with it).
        for (Slot& each : slots_) each.picture = nullptr, each.drawnInto = false;
        sdl_ = sdl, triedGL_ = false, deferred_ = false;
        delete gl_;
        gl_ = nullptr;
    }
    if (!triedGL_) {
        triedGL_ = true;
        if (drawsWithDesktopGL(sdl)) {
            gl_ = new Calls;
            deferred_ = gl_->complete();
        }
    }
    if (!deferred_) return;
    if (makePicture(sdl, slot) && SDL_SetRenderTarget(sdl, slot.picture) == 0) {
        slot.drawnInto = true;
        return;
    }
    // A renderer that cannot: every read from here on is made at once.
    logInfo("render", "the screen is read at once: the frames cannot be drawn into pictures of their own");
    SDL_SetRenderTarget(sdl, nullptr);
    release();
}

// glFlush hands the frame's drawing to the GPU: the call returns at once.
bool ScreenReadRing::startRead(SDL_Renderer* sdl, int index, const ScreenArea& area) {
    Slot& slot = slots_[size_t(index)];
    if (slot.mapped) unmap(index);
    if (SDL_RenderFlush(sdl) != 0) return false;
    slot.area = area;
    if (slot.drawnInto && SDL_GetRenderTarget(sdl) == slot.picture) {
        gl_->flush();
        return SDL_SetRenderTarget(sdl, nullptr) == 0;
    }
    slot.drawnInto = false;
    return readScreen(sdl, slot.memory, area);
}

// The texture is bound as SDL binds it (so that SDL knows what is bound)
// and read whole; SDL draws into a target with its rows from the top.
bool ScreenReadRing::readPicture(Slot& slot) {
    const Calls& gl = *gl_;
    if (SDL_GL_BindTexture(slot.picture, nullptr, nullptr) != 0) return false;
    while (gl.getError() != GL_NO_ERROR) {}  // earlier errors are not this read's
    gl.pixelStore(GL_PACK_ALIGNMENT, 4);
    gl.pixelStore(GL_PACK_ROW_LENGTH, 0);
    gl.getTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, slot.memory.data());
    const bool read = gl.getError() == GL_NO_ERROR;
    SDL_GL_UnbindTexture(slot.picture);
    return read;
}

bool ScreenReadRing::map(int index, Pixels& pixels) {
    Slot& slot = slots_[size_t(index)];
    const ScreenArea& area = slot.area;
    pixels.width = area.width, pixels.height = area.height;
    if (!slot.drawnInto) {
        const ptrdiff_t rowBytes = ptrdiff_t(area.width) * 4;
        if (slot.memory.size() != size_t(rowBytes) * area.height) return false;
        pixels.top = slot.memory.data(), pixels.stride = rowBytes, pixels.bgra = false;
        return true;
    }
    if (area.x < 0 || area.y < 0 || area.x + area.width > slot.pictureWide || area.y + area.height > slot.pictureHigh)
        return false;
    if (!slot.mapped && !readPicture(slot)) {
        logErrorItem(LogId::ScreenNotRead, "render", "cannot read the screen: its picture cannot be read");
        return false;
    }
    slot.mapped = true;
    const ptrdiff_t rowBytes = ptrdiff_t(slot.pictureWide) * 4;
    pixels.top = slot.memory.data() + rowBytes * area.y + ptrdiff_t(area.x) * 4;
    pixels.stride = rowBytes;
    pixels.bgra = true;
    return true;
}

void ScreenReadRing::unmap(int index) { slots_[size_t(index)].mapped = false; }

}  // namespace engine
