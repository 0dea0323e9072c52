// Text to pictures with SDL_ttf. Fonts are opened once per (file, size) and
// kept until closeFonts(); a font that cannot be opened is reported once and
// replaced by a DejaVu face from Debian's fonts-dejavu-core. A font may have
// fallback faces for the characters it lacks (setFallbackFonts). A line
// with letters running right to left, or of a script whose letters join
// or reorder, is laid out in runs (text_direction.h), each shaped by
// HarfBuzz in its direction and script where SDL_ttf has it; without it a
// right-to-left run's characters are only put in the order they are seen.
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
#include "engine/render/text_direction.h"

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

// `run`: the text is one run of a line, shaped in its direction and script.
SDL_Surface* render(const std::string& text, const std::string& fontFile, float size, int outline, SDL_Color colour,
                    const TextRun* run = nullptr) {
    if (text.empty() || !ensureTTF()) return nullptr;
    int pointSize = pointSizeOf(size);
    TTF_Font* font = fontFor(fontFile, pointSize, outline);
    if (!font) return nullptr;
    // The face is shared by every text of its size: its direction and
    // script are the run's for this one only.
    const bool rtl = run && run->rightToLeft();
    const bool shaped = run && TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR) == 0 &&
                        TTF_SetFontScriptName(font, run->script ? run->script : "Zzzz") == 0;
    const std::string laidOut = rtl && !shaped ? mirrored(text) : std::string();
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, laidOut.empty() ? text.c_str() : laidOut.c_str(), colour, 0);
    if (shaped) {
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, "Zzzz");  // none: as the face was opened
    }
    if (!surface) logErrorItem(LogId::TextNotDrawn, "font",
                               "cannot render text with \"%s\": %s", fontFile.c_str(), TTF_GetError());
    return surface;
}

// The face over the middle of its outline (the outline's picture is
// 2 x outline wider and higher), blended; the face alone without one.
SDL_Surface* renderPlainOrOutlined(const std::string& text, const std::string& fontFile, float size, int outline,
                                   Color4B outlineColour, const TextRun* run = nullptr) {
    if (outline <= 0) return render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255}, run);
    SDL_Surface* back = render(text, fontFile, size, outline,
                               SDL_Color{outlineColour.r, outlineColour.g, outlineColour.b, outlineColour.a}, run);
    SDL_Surface* face = render(text, fontFile, size, 0, SDL_Color{255, 255, 255, 255}, run);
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

bool allAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A one-line text in runs: of the font and its fallbacks (each character
// in the font when it has it, else in the first fallback that has it,
// else in the font: its "missing" box), and of one direction and script;
// side by side on the font's baseline, in the order they are seen. Null
// when the text needs none of that (it is drawn as it always was).
SDL_Surface* renderInRuns(const std::string& text, const std::string& fontFile, float size, int outline,
                          Color4B outlineColour) {
    auto chain = fallbackFonts().find(fontFile);
    const bool hasChain = chain != fallbackFonts().end();
    if (text.empty() || (!hasChain && allAscii(text)) || text.find('\n') != std::string::npos || !ensureTTF()) return nullptr;
    const int pointSize = pointSizeOf(size);
    TTF_Font* font = fontFor(fontFile, pointSize);
    if (!font) return nullptr;
    std::vector<TTF_Font*> fallbacks;
    if (hasChain)
        for (const std::string& file : chain->second) fallbacks.push_back(fallbackFor(file, pointSize, 0));
    bool fallbackUsed = false;
    const std::vector<TextRun> runs = textRuns(text, [&](uint32_t code) {
        if (TTF_GlyphIsProvided32(font, code)) return 0;
        for (size_t f = 0; f < fallbacks.size(); ++f)
            if (fallbacks[f] && TTF_GlyphIsProvided32(fallbacks[f], code)) {
                fallbackUsed = true;
                return int(f) + 1;
            }
        return 0;
    });
    if (!fallbackUsed && !needsLayout(text, runs)) return nullptr;
    const std::vector<size_t> order = visualOrder(runs);
    std::vector<SDL_Surface*> pictures;
    int width = 0, ascent = 0, descent = 0;
    for (size_t i : order) {
        const TextRun& run = runs[i];
        const std::string file = run.face == 0 ? fontFile : chain->second[size_t(run.face - 1)];
        TTF_Font* face = run.face == 0 ? font : fallbacks[size_t(run.face - 1)];
        SDL_Surface* picture = renderPlainOrOutlined(withoutDirectionMarks(text.substr(run.from, run.to - run.from)), file,
                                                     size, outline, outlineColour, &run);
        pictures.push_back(picture);
        if (!picture) continue;
        width += picture->w;
        ascent = std::max(ascent, TTF_FontAscent(face) + outline);
        descent = std::max(descent, picture->h - TTF_FontAscent(face) - outline);
    }
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, ascent + descent), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (size_t k = 0; k < pictures.size(); ++k) {
        if (!pictures[k]) continue;
        const TextRun& run = runs[order[k]];
        TTF_Font* face = run.face == 0 ? font : fallbacks[size_t(run.face - 1)];
        if (line) {
            // Side by side, none over another: copied as they are.
            SDL_SetSurfaceBlendMode(pictures[k], SDL_BLENDMODE_NONE);
            SDL_Rect at{x, ascent - TTF_FontAscent(face) - outline, pictures[k]->w, pictures[k]->h};
            SDL_BlitSurface(pictures[k], nullptr, line, &at);
        }
        x += pictures[k]->w;
        SDL_FreeSurface(pictures[k]);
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
