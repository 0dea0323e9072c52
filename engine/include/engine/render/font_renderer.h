// Text to pictures with SDL_ttf: fonts cached by (file, size).
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Renders white text (lines split at '\n', centred) to a new surface the
// caller owns; null for empty text. A missing font logs one line naming it
// and uses a fallback face.
SDL_Surface* renderText(const std::string& text, const std::string& fontFile, float size);
// Closes every cached font (at shutdown).
void closeFonts();

}  // namespace engine
