// Text to pictures with SDL_ttf. Fonts are opened once per (file, size) and
// kept until closeFonts(); a font that cannot be opened is reported once and
// replaced by a DejaVu face from Debian's fonts-dejavu-core.
#include "engine/render/font_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace engine {
namespace {

const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// By (file, point size, outline width): SDL_ttf draws a font's outline for
// every text it renders, so an outlined face is a font of its own.
using FontKey = std::tuple<std::string, int, int>;

std::map<FontKey, TTF_Font*>& openFonts() {
    static std::map<FontKey, TTF_Font*> fonts;
    return fonts;
}

std::set<std::string>& reportedMissing() {
    static std::set<std::string> names;
    return names;
}

bool ensureTTF() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() == 0) return true;
    logErrorItem(LogId::FontsUnavailable, "font", "cannot start SDL_ttf: %s", TTF_GetError());
    return false;
}

TTF_Font* openFallback(int pointSize) {
    for (const char* path : kFallbackFonts) {
        if (TTF_Font* font = TTF_OpenFont(path, pointSize)) return font;
    }
    return nullptr;
}

// The font for (file, size), opened on first use; null when neither the file
// nor a fallback can be opened.
TTF_Font* fontFor(const std::string& file, int pointSize, int outline = 0) {
    auto key = std::make_tuple(file, pointSize, outline);
    auto found = openFonts().find(key);
    if (found != openFonts().end()) return found->second;
    std::string path = FileUtils::get().fullPathForFilename(file);
    TTF_Font* font = FileUtils::get().isFileExist(path) ? TTF_OpenFont(path.c_str(), pointSize) : nullptr;
    if (!font) {
        if (reportedMissing().insert(file).second)
            logErrorItem(LogId::FontMissing, "font", "cannot open font \"%s\" (%s): using DejaVu Sans", file.c_str(), path.c_str());
        font = openFallback(pointSize);
        if (!font) return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    TTF_SetFontOutline(font, outline);
    openFonts().emplace(key, font);
    return font;
}

int pointSizeOf(float size) { return std::max(1, int(std::lround(size))); }

SDL_Surface* render(const std::string& text, const std::string& fontFile, float size, int outline, SDL_Color colour) {
    if (text.empty() || !ensureTTF()) return nullptr;
    int pointSize = pointSizeOf(size);
    TTF_Font* font = fontFor(fontFile, pointSize, outline);
    if (!font) return nullptr;
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, 0);
    if (!surface) logErrorItem(LogId::TextNotDrawn, "font",
                               "cannot render text with \"%s\": %s", fontFile.c_str(), TTF_GetError());
    return surface;
}

}  // namespace

SDL_Surface* renderText(const std::string& text, const std::string& fontFile, float size) {
    return render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255});
}

SDL_Surface* renderOutlinedText(const std::string& text, const std::string& fontFile, float size, int outline,
                                Color4B outlineColour) {
    if (outline <= 0) return renderText(text, fontFile, size);
    SDL_Surface* back =
        render(text, fontFile, size, outline, SDL_Color{outlineColour.r, outlineColour.g, outlineColour.b, outlineColour.a});
    SDL_Surface* face = render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255});
    if (!back || !face) {
        SDL_FreeSurface(back);
        return face;
    }
    // The face goes over the middle of its outline, blended.
    SDL_SetSurfaceBlendMode(face, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, face->w, face->h};
    SDL_BlitSurface(face, nullptr, back, &at);
    SDL_FreeSurface(face);
    return back;
}

void prepareFont(const std::string& fontFile, float size, const std::string& glyphs) {
    if (!ensureTTF() || !fontFor(fontFile, pointSizeOf(size))) return;
    SDL_FreeSurface(renderText(glyphs, fontFile, size));
}

void closeFonts() {
    for (auto& entry : openFonts()) TTF_CloseFont(entry.second);
    openFonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace engine
