// Text to pictures with SDL_ttf: fonts cached by (file, size).
#pragma once

#include "engine/base/types.h"

#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Renders white text (lines split at '\n', centred) to a new surface the
// caller owns; null for empty text. A missing font logs one line naming it
// and uses a fallback face.
SDL_Surface* renderText(const std::string& text, const std::string& fontFile, float size);
// The same white text on an outline `outline` pixels wide in `outlineColour`
// (readable over any backdrop); the picture is 2 x outline wider and higher.
SDL_Surface* renderOutlinedText(const std::string& text, const std::string& fontFile, float size, int outline,
                                Color4B outlineColour);
// Opens the font for that size now, if it is not open yet, and draws the
// characters of `glyphs` once: opening a face and drawing its glyphs the
// first time (SDL_ttf keeps them drawn, by face) are the dearest part of a
// screen's first text in it, and a screen about to come can have both done
// beforehand.
void prepareFont(const std::string& fontFile, float size, const std::string& glyphs);
// The faces that draw, in this order, the characters `fontFile` lacks (a
// player's name in any script): a one-line text of such characters is drawn
// in runs, each in the first face that has its characters, on one
// baseline. A text the font has every character of is drawn as before. A
// fallback file that is not there (yet: a browser fetches it later) is
// passed over quietly. An empty list removes them.
void setFallbackFonts(const std::string& fontFile, const std::vector<std::string>& fallbacks);
// Closes every cached font (at shutdown).
void closeFonts();

}  // namespace engine
