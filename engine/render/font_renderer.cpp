// Text to pictures with SDL_ttf. Fonts are opened once per (file, size) and
// kept until closeFonts(); a font that cannot be opened is reported once and
// replaced by a DejaVu face from Debian's fonts-dejavu-core. A font may have
// fallback faces for the characters it lacks (setFallbackFonts).
#include "engine/render/font_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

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

std::map<std::string, std::vector<std::string>>& fallbackFonts() {
    static std::map<std::string, std::vector<std::string>> fallbacks;
    return fallbacks;
}

// A fallback face, opened on first use; null, quietly, while its file is
// not there (it may come later) or cannot be opened.
TTF_Font* fallbackFor(const std::string& file, int pointSize, int outline) {
    auto key = std::make_tuple(file, pointSize, outline);
    auto found = openFonts().find(key);
    if (found != openFonts().end()) return found->second;
    std::string path = FileUtils::get().fullPathForFilename(file);
    if (!FileUtils::get().isFileExist(path)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) return nullptr;
    TTF_SetFontOutline(font, outline);
    openFonts().emplace(key, font);
    return font;
}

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

// The face over the middle of its outline (the outline's picture is
// 2 x outline wider and higher), blended; the face alone without one.
SDL_Surface* renderPlainOrOutlined(const std::string& text, const std::string& fontFile, float size, int outline,
                                   Color4B outlineColour) {
    if (outline <= 0) return render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255});
    SDL_Surface* back =
        render(text, fontFile, size, outline, SDL_Color{outlineColour.r, outlineColour.g, outlineColour.b, outlineColour.a});
    SDL_Surface* face = render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255});
    if (!back || !face) {
        SDL_FreeSurface(back);
        return face;
    }
    SDL_SetSurfaceBlendMode(face, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, face->w, face->h};
    SDL_BlitSurface(face, nullptr, back, &at);
    SDL_FreeSurface(face);
    return back;
}

// The code point at text[i] and its length (a stray byte: itself, 1).
uint32_t codePointAt(const std::string& text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) length = 1;
    if (length == 1) return lead;
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
    return code;
}

struct Run {
    size_t from, to;  // bytes of the text
    int face;         // 0: the font itself, else its fallback number face - 1
};

// Which face draws each character: the font when it has it, else the first
// fallback that has it, else the font (its "missing" box). Empty when the
// font has every one (the text is drawn as it always was).
std::vector<Run> runsOf(const std::string& text, TTF_Font* font, const std::vector<TTF_Font*>& fallbacks) {
    std::vector<Run> runs;
    bool needed = false;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const uint32_t code = codePointAt(text, i, length);
        int face = 0;
        if (!TTF_GlyphIsProvided32(font, code)) {
            for (size_t f = 0; f < fallbacks.size() && face == 0; ++f)
                if (fallbacks[f] && TTF_GlyphIsProvided32(fallbacks[f], code)) face = int(f) + 1;
            needed = needed || face != 0;
        }
        if (!runs.empty() && runs.back().face == face) runs.back().to = i + length;
        else runs.push_back({i, i + length, face});
    }
    if (!needed) runs.clear();
    return runs;
}

// A one-line text in runs of the font and its fallbacks, side by side on
// the font's baseline; null when it needs none of them.
SDL_Surface* renderInRuns(const std::string& text, const std::string& fontFile, float size, int outline,
                          Color4B outlineColour) {
    auto chain = fallbackFonts().find(fontFile);
    if (text.empty() || chain == fallbackFonts().end() || text.find('\n') != std::string::npos || !ensureTTF()) return nullptr;
    const int pointSize = pointSizeOf(size);
    TTF_Font* font = fontFor(fontFile, pointSize);
    if (!font) return nullptr;
    std::vector<TTF_Font*> fallbacks;
    for (const std::string& file : chain->second) fallbacks.push_back(fallbackFor(file, pointSize, 0));
    const std::vector<Run> runs = runsOf(text, font, fallbacks);
    if (runs.empty()) return nullptr;
    std::vector<SDL_Surface*> pictures;
    int width = 0, ascent = 0, descent = 0;
    for (const Run& run : runs) {
        const std::string file = run.face == 0 ? fontFile : chain->second[size_t(run.face - 1)];
        TTF_Font* face = run.face == 0 ? font : fallbacks[size_t(run.face - 1)];
        SDL_Surface* picture = renderPlainOrOutlined(text.substr(run.from, run.to - run.from), file, size, outline, outlineColour);
        pictures.push_back(picture);
        if (!picture) continue;
        width += picture->w;
        ascent = std::max(ascent, TTF_FontAscent(face) + outline);
        descent = std::max(descent, picture->h - TTF_FontAscent(face) - outline);
    }
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, ascent + descent), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!pictures[i]) continue;
        const Run& run = runs[i];
        TTF_Font* face = run.face == 0 ? font : fallbacks[size_t(run.face - 1)];
        if (line) {
            // Side by side, none over another: copied as they are.
            SDL_SetSurfaceBlendMode(pictures[i], SDL_BLENDMODE_NONE);
            SDL_Rect at{x, ascent - TTF_FontAscent(face) - outline, pictures[i]->w, pictures[i]->h};
            SDL_BlitSurface(pictures[i], nullptr, line, &at);
        }
        x += pictures[i]->w;
        SDL_FreeSurface(pictures[i]);
    }
    return line;
}

}  // namespace

void setFallbackFonts(const std::string& fontFile, const std::vector<std::string>& fallbacks) {
    if (fallbacks.empty()) fallbackFonts().erase(fontFile);
    else fallbackFonts()[fontFile] = fallbacks;
}

SDL_Surface* renderText(const std::string& text, const std::string& fontFile, float size) {
    if (SDL_Surface* line = renderInRuns(text, fontFile, size, 0, Color4B())) return line;
    return render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255});
}

SDL_Surface* renderOutlinedText(const std::string& text, const std::string& fontFile, float size, int outline,
                                Color4B outlineColour) {
    if (SDL_Surface* line = renderInRuns(text, fontFile, size, std::max(0, outline), outlineColour)) return line;
    return renderPlainOrOutlined(text, fontFile, size, outline, outlineColour);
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
