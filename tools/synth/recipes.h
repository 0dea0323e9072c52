// The tables of recipes the synthesiser knows: short effects and music loops.
// Each recipe is named after the sound file the game asks for, without ".mp3".
#pragma once

#include "tools/synth/sound.h"

#include <vector>

namespace synth {

struct Recipe {
    const char* name;
    Sound (*make)();
    float peak;  // the loudest sample after normalising (1.0 = full scale)
};

const std::vector<Recipe>& effectRecipes();
const std::vector<Recipe>& musicRecipes();

}  // namespace synth
