// ScreenReadRing: reads of the screen that do not wait for the drawing, for
// a host that reads every frame (the ride's video). Under SDL's desktop
// OpenGL renderer each read goes into a pixel buffer object of its own slot
// and the GPU (on Mesa's software rasteriser, its own threads) makes it in
// its own time, after the frame's drawing; the slot is mapped only a few
// frames later, when both are long done, so the frames between draw and
// run meanwhile. Elsewhere a read is made at once into the slot's memory
// (readScreen), and mapping it costs nothing.
//
// The caller keeps the order: start a read into a free slot, map it later,
// unmap it before its next read. Pixels of a mapped slot stay where they
// are until it is unmapped, so another thread may read them meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/screen_read.h"

struct SDL_Renderer;

namespace engine {

class ScreenReadRing {
public:
    // What a mapped slot holds: `width` x `height` pixels, `top` the first
    // byte of the top row, `stride` bytes from a row to the one below it
    // (negative where rows are stored bottom-up, as GL reads them). Opaque
    // or not, the alpha bytes are not the picture's.
    struct Pixels {
        const uint8_t* top = nullptr;
        int width = 0, height = 0;
        ptrdiff_t stride = 0;
        bool bgra = false;  // B G R A bytes, else R G B A
    };

    explicit ScreenReadRing(int slots);
    ~ScreenReadRing();  // release() first, while the renderer is there
    ScreenReadRing(const ScreenReadRing&) = delete;
    ScreenReadRing& operator=(const ScreenReadRing&) = delete;

    int slots() const { return int(slots_.size()); }
    // Sends what SDL has queued and starts reading `area` of the output into
    // the slot, which must not be mapped. False, with one log line, when
    // the screen cannot be read.
    bool startRead(SDL_Renderer* sdl, int slot, const ScreenArea& area);
    // The slot's pixels once its read is made (waiting for it if need be).
    bool map(int slot, Pixels& pixels);
    void unmap(int slot);
    // Whether reads go into pixel buffer objects (false: at once).
    bool deferred() const { return deferred_; }
    // Frees the GPU's buffers; the renderer's context must still be there.
    void release();

private:
    struct Slot {
        unsigned buffer = 0;  // the pixel buffer object; 0: none (reads go to `memory`)
        size_t bytes = 0;     // the buffer's size
        ScreenArea area;
        bool mapped = false;
        std::vector<uint8_t> memory;
    };
    struct Calls;

    bool startDeferred(SDL_Renderer* sdl, Slot& slot, const ScreenArea& area);

    std::vector<Slot> slots_;
    bool deferred_ = false;
    bool triedGL_ = false;
    Calls* gl_ = nullptr;
};

}  // namespace engine
