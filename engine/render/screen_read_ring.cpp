// ScreenReadRing: glReadPixels into pixel buffer objects under SDL's desktop
// OpenGL renderer, mapped later; readScreen at once elsewhere.
#include "engine/render/screen_read_ring.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/base/log.h"

namespace engine {

// The GL calls the ring needs, from the GL library SDL has loaded.
struct ScreenReadRing::Calls {
    using GenBuffers = void(APIENTRY*)(GLsizei, GLuint*);
    using DeleteBuffers = void(APIENTRY*)(GLsizei, const GLuint*);
    using BindBuffer = void(APIENTRY*)(GLenum, GLuint);
    using BufferData = void(APIENTRY*)(GLenum, GLsizeiptr, const void*, GLenum);
    using MapBufferRange = void*(APIENTRY*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
    using UnmapBuffer = GLboolean(APIENTRY*)(GLenum);
    using ReadPixels = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    using PixelStore = void(APIENTRY*)(GLenum, GLint);
    using ReadBuffer = void(APIENTRY*)(GLenum);
    using GetError = GLenum(APIENTRY*)();
    using Flush = void(APIENTRY*)();
    template <typename F>
    static F get(const char* name) {
        return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    }
    GenBuffers genBuffers = get<GenBuffers>("glGenBuffers");
    DeleteBuffers deleteBuffers = get<DeleteBuffers>("glDeleteBuffers");
    BindBuffer bindBuffer = get<BindBuffer>("glBindBuffer");
    BufferData bufferData = get<BufferData>("glBufferData");
    MapBufferRange mapBufferRange = get<MapBufferRange>("glMapBufferRange");
    UnmapBuffer unmapBuffer = get<UnmapBuffer>("glUnmapBuffer");
    ReadPixels readPixels = get<ReadPixels>("glReadPixels");
    PixelStore pixelStore = get<PixelStore>("glPixelStorei");
    ReadBuffer readBuffer = get<ReadBuffer>("glReadBuffer");
    GetError getError = get<GetError>("glGetError");
    Flush flush = get<Flush>("glFlush");
    bool complete() const {
        return genBuffers && deleteBuffers && bindBuffer && bufferData && mapBufferRange && unmapBuffer &&
               readPixels && pixelStore && readBuffer && getError && flush;
    }
};

ScreenReadRing::ScreenReadRing(int slots) : slots_(size_t(slots > 0 ? slots : 1)) {}

ScreenReadRing::~ScreenReadRing() { delete gl_; }

void ScreenReadRing::release() {
    if (!gl_) return;
    for (Slot& slot : slots_) {
        if (!slot.buffer) continue;
        if (slot.mapped) unmap(int(&slot - slots_.data()));
        gl_->deleteBuffers(1, &slot.buffer);
        slot.buffer = 0, slot.bytes = 0;
    }
    deferred_ = false;
}

// The read is queued after the frame's drawing (which glFlush starts):
// the call returns at once, and the buffer fills when the GPU gets there.
// The pixel pack buffer is bound only for the read, so SDL's own reads
// (screenshots) go to memory as before.
bool ScreenReadRing::startDeferred(SDL_Renderer* sdl, Slot& slot, const ScreenArea& area) {
    const Calls& gl = *gl_;
    int outputHigh = 0;
    if (SDL_GetRendererOutputSize(sdl, nullptr, &outputHigh) != 0) return false;
    while (gl.getError() != GL_NO_ERROR) {}  // earlier errors are not this read's
    const size_t bytes = size_t(area.width) * area.height * 4;
    if (!slot.buffer) gl.genBuffers(1, &slot.buffer);
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    if (slot.bytes != bytes) {
        gl.bufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_READ);
        slot.bytes = bytes;
    }
    gl.pixelStore(GL_PACK_ALIGNMENT, 4);
    gl.pixelStore(GL_PACK_ROW_LENGTH, 0);
    gl.readBuffer(GL_BACK);
    gl.readPixels(area.x, outputHigh - area.y - area.height, area.width, area.height, GL_BGRA, GL_UNSIGNED_BYTE,
                  nullptr);
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl.flush();
    if (gl.getError() != GL_NO_ERROR) {
        slot.bytes = 0;
        return false;
    }
    slot.area = area;
    return true;
}

bool ScreenReadRing::startRead(SDL_Renderer* sdl, int index, const ScreenArea& area) {
    Slot& slot = slots_[size_t(index)];
    if (slot.mapped) unmap(index);
    if (SDL_RenderFlush(sdl) != 0) return false;
    if (!triedGL_) {
        triedGL_ = true;
        if (drawsWithDesktopGL(sdl)) {
            gl_ = new Calls;
            deferred_ = gl_->complete();
        }
    }
    if (deferred_) {
        if (startDeferred(sdl, slot, area)) return true;
        // A driver that cannot: every read from here on is made at once.
        logInfo("render", "the screen is read at once: GL's pixel buffers cannot be read into");
        release();
    }
    slot.area = area;
    return readScreen(sdl, slot.memory, area);
}

bool ScreenReadRing::map(int index, Pixels& pixels) {
    Slot& slot = slots_[size_t(index)];
    const ScreenArea& area = slot.area;
    const ptrdiff_t rowBytes = ptrdiff_t(area.width) * 4;
    pixels.width = area.width, pixels.height = area.height;
    if (!slot.buffer || slot.bytes == 0) {
        if (slot.memory.size() != size_t(rowBytes) * area.height) return false;
        pixels.top = slot.memory.data(), pixels.stride = rowBytes, pixels.bgra = false;
        return true;
    }
    const Calls& gl = *gl_;
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    void* at = gl.mapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(slot.bytes), GL_MAP_READ_BIT);
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!at) {
        logErrorItem(LogId::ScreenNotRead, "render", "cannot read the screen: its pixel buffer cannot be mapped");
        return false;
    }
    slot.mapped = true;
    // GL's rows run from the bottom: the top row is the last.
    pixels.top = static_cast<const uint8_t*>(at) + rowBytes * (area.height - 1);
    pixels.stride = -rowBytes;
    pixels.bgra = true;
    return true;
}

void ScreenReadRing::unmap(int index) {
    Slot& slot = slots_[size_t(index)];
    if (!slot.mapped || !gl_) return;
    gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    gl_->unmapBuffer(GL_PIXEL_PACK_BUFFER);
    gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot.mapped = false;
}

}  // namespace engine
