// TextureCache: pictures by full path, loaded once and shared.
// "Drop this picture" forgets one, so a file rewritten on disk is read again
// by the next load (sprites already showing it keep their copy).
//
// A picture of the package that its atlas index places on a page (see
// atlas_index.h) is taken from that page: the first picture asked for from
// a page decodes the page and makes all of its pictures at once. Pictures
// the index does not name, and every picture of a package without pages,
// are read from their own files. decodeAtlasPagesAhead() starts decoding
// every page on worker threads (at launch); until a page is ready its
// pictures come from their own files, so the first screen waits for no page,
// and once it is ready its pictures take over. A host that would rather have
// every page ready before its first frame (a window: a page's first upload
// takes longer than a frame) waits for them with finishDecodingAhead() and
// sends them to the GPU with uploadPages().
//
// A package drawn at a finer scale than one pixel a point (for a bigger
// output: the ride's sharp video) says so in its "pixels_per_point.txt";
// its pictures keep their sizes in points (texture.h), and text is drawn at
// that scale too (label.h).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/atlas_index.h"
#include "engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Thread;

namespace engine {

class TextureCache {
public:
    static TextureCache& get();
    TextureCache();
    ~TextureCache();  // waits for decodes (and frees) still going
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts decoding the package's atlas pages on worker threads.
    void decodeAtlasPagesAhead();
    // Waits for the pages still decoding ahead; from here on every picture
    // on them comes from its page.
    void finishDecodingAhead();
    // Every page the cache holds gets its GPU copy for this renderer now,
    // instead of at its first draw; their decoded copies are freed on a
    // worker thread.
    void uploadPages(SDL_Renderer* renderer);

    // A file name (looked up in the application package) or an absolute path.
    // A missing, broken or oversized file logs one line naming it and why
    // (once per name) and gives the placeholder texture; it is not tried
    // again until it is dropped.
    Texture* addImage(const std::string& file);
    // Loads without falling back: null when the file cannot be read.
    Texture* addImageIfExists(const std::string& file);
    void removeTextureForKey(const std::string& file);
    // A picture just written to `path` (a screen capture): its next load
    // takes these pixels instead of decoding the file again, even after
    // removeTextureForKey. RGBA rows from the top.
    void keepWrittenPicture(const std::string& path, const uint8_t* rgba, int width, int height);
    void removeAllTextures();
    // Every cached texture forgets its GPU copy.
    void dropGPUCopies();
    // For a host that plays the same package again and again, each time
    // with a new engine (the ride server's verifiers): every picture is
    // decoded once for the whole process, and each cache after the first
    // gets its own copy of the pixels instead of decoding the file again.
    // Off by default (a game frees its pages' pixels once they are on the GPU).
    static void keepDecodedPictures(bool keep);
    size_t size() const { return textures_.size(); }
    // The package's pixels a point (1 unless its "pixels_per_point.txt"
    // names a scale from 1 to 4), read once per package folder.
    float pixelsPerPoint();

private:
    struct DecodeAhead;
    Texture* loadFromAtlas(const std::string& path);
    // The page decoding ahead for `path`, no longer the cache's (null: none).
    std::unique_ptr<DecodeAhead> detachDecode(const std::string& path);
    Texture* takeDecoded(DecodeAhead& decode, std::string& why);
    void adoptDecodedPages(bool wait = false);
    void freeOnWorker(std::vector<SDL_Surface*> surfaces);
    void waitForFrees();
    // A picture of the package takes the package's scale.
    void fitToPoints(Texture* texture, const std::string& path);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    AtlasIndex atlas_;
    std::unordered_map<std::string, RefPtr<Texture>> regions_;  // the pictures of the pages decoded, by full path
    std::unordered_map<std::string, RefPtr<Texture>> written_;  // by full path
    std::unordered_map<std::string, std::unique_ptr<DecodeAhead>> decodingAhead_;  // by full path
    RefPtr<Texture> placeholder_;
    // Pictures that could not be loaded, by full path: why, and whether
    // that was logged (each name gives one log line only).
    struct Failure {
        std::string why;
        bool reported;
    };
    std::unordered_map<std::string, Failure> failed_;
    std::string scaleFolder_;  // the package whose scale was read
    float pixelsPerPoint_ = 1;
    SDL_Thread* freeing_ = nullptr;
    std::vector<SDL_Surface*> toFree_;  // the freeing thread's
};

}  // namespace engine
