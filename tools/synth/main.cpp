// synth: renders the game's effects and music loops to 16-bit 44.1 kHz
// stereo WAV files, one per recipe, named after the sound the game plays.
//
//   synth --list            prints every recipe name, one a line
//   synth OUT_DIR [NAME...] writes OUT_DIR/NAME.wav (all recipes if no NAME)
#include "tools/synth/recipes.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const synth::Recipe* findRecipe(const std::string& name) {
    for (const auto* table : {&synth::effectRecipes(), &synth::musicRecipes()})
        for (const synth::Recipe& r : *table)
            if (name == r.name) return &r;
    return nullptr;
}

bool render(const synth::Recipe& recipe, const std::string& outDir) {
    synth::Sound sound = recipe.make();
    sound.normalize(recipe.peak);
    const std::string path = outDir + "/" + recipe.name + ".wav";
    if (sound.writeWav(path)) return true;
    std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: synth --list | synth OUT_DIR [NAME...]\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const auto* table : {&synth::effectRecipes(), &synth::musicRecipes()})
            for (const synth::Recipe& r : *table) std::printf("%s\n", r.name);
        return 0;
    }
    const std::string outDir = argv[1];
    bool ok = true;
    if (argc == 2) {
        for (const auto* table : {&synth::effectRecipes(), &synth::musicRecipes()})
            for (const synth::Recipe& r : *table) ok = render(r, outDir) && ok;
        return ok ? 0 : 1;
    }
    for (int i = 2; i < argc; ++i) {
        const synth::Recipe* recipe = findRecipe(argv[i]);
        if (!recipe) {
            std::fprintf(stderr, "synth: no recipe named %s (see --list)\n", argv[i]);
            ok = false;
            continue;
        }
        ok = render(*recipe, outDir) && ok;
    }
    return ok ? 0 : 1;
}
