// ScreenReadRing: reads of the screen that do not wait for the drawing, for
// a host that reads every frame (the ride's video). Under SDL's desktop
// OpenGL renderer each frame is drawn into a picture of its own slot (a
// render target) instead of the screen, and that picture is read only a
// few frames later, when the GPU (on Mesa's software rasteriser, its own
// threads) has long drawn it: the frames between are drawn meanwhile. A
// read of the screen itself would wait for the frame just sent, however it
// is read (Mesa fills a pixel buffer object from the screen on the calling
// thread), and so would a read of the picture the renderer is drawing
// into. Elsewhere a read is made at once into the slot's memory
// (readScreen), and mapping it costs nothing.
//
// The caller keeps the order: drawInto a free slot, draw the frame, start
// its read, map it later, unmap it before the slot's next frame. Between
// frames the renderer draws on the screen again, as ever (a screenshot
// draws and reads there). Pixels of a mapped slot stay where they are until
// it is unmapped, so another thread may read them meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/screen_read.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class ScreenReadRing {
public:
    // What a mapped slot holds: `width` x `height` pixels, `top` the first
    // byte of the top row, `stride` bytes from a row to the one below it.
    // Opaque or not, the alpha bytes are not the picture's.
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
    // Before a frame is drawn: the renderer draws it into the slot's own
    // picture, where it can (the output's size; made at the first use).
    // The slot must not be mapped.
    void drawInto(SDL_Renderer* sdl, int slot);
    // After it is drawn: sends what SDL has queued and, for a frame drawn
    // into its picture, starts the GPU drawing it without waiting for it
    // and turns the renderer back to the screen; a frame drawn on the
    // screen is read at once. False, with one log line, when the screen
    // cannot be read.
    bool startRead(SDL_Renderer* sdl, int slot, const ScreenArea& area);
    // The slot's pixels (waiting for its drawing if need be).
    bool map(int slot, Pixels& pixels);
    void unmap(int slot);
    // Whether frames are drawn into the slots' pictures (false: the
    // screen's reads are made at once).
    bool deferred() const { return deferred_; }
    // Frees the slots' pictures; the renderer must still be there.
    void release();

private:
    struct Slot {
        SDL_Texture* picture = nullptr;  // the render target; null: reads go from the screen
        int pictureWide = 0, pictureHigh = 0;
        bool drawnInto = false;  // its picture holds a frame not read yet
        ScreenArea area;
        bool mapped = false;
        std::vector<uint8_t> memory;
    };
    struct Calls;

    bool makePicture(SDL_Renderer* sdl, Slot& slot);
    bool readPicture(Slot& slot);

    std::vector<Slot> slots_;
    SDL_Renderer* sdl_ = nullptr;  // whose pictures the slots hold
    bool deferred_ = false;
    bool triedGL_ = false;
    Calls* gl_ = nullptr;
};

}  // namespace engine
