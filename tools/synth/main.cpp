// synth: renders the game's effects and music loops to 16-bit 44.1 kHz
// stereo WAV files, one per recipe, named after the sound the game plays.
//
//   synth --list            prints every recipe name, one a line
//   synth OUT_DIR [NAME...] writes OUT_DIR/NAME.wav (all recipes if no NAME)
//   synth --level TABLE NAME IN.wav OUT.wav
//                           levels a baked sound to the loudness of its group
//                           in TABLE (assets/loudness.txt) and prints
//                           "NAME GROUP BEFORE AFTER" (LUFS)
#include "tools/synth/level.h"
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

int levelCommand(const char* tablePath, const std::string& name, const char* in, const char* out) {
    loudness::Table table;
    std::string error;
    synth::Sound sound = synth::Sound::oneShot(0.0);
    if (!loudness::readTable(tablePath, table, error) || !synth::Sound::readWav(in, sound, error)) {
        std::fprintf(stderr, "synth: %s\n", error.c_str());
        return 1;
    }
    const loudness::Group* group = table.groupOf(name);
    if (!group) {
        std::fprintf(stderr, "synth: %s has no loudness group in %s\n", name.c_str(), tablePath);
        return 1;
    }
    if (group->how == loudness::Measure::Integrated) sound = synth::Sound::loopOf(sound);
    const double before = synth::level(sound, *group);
    if (!sound.writeWav(out)) {
        std::fprintf(stderr, "synth: cannot write %s\n", out);
        return 1;
    }
    const double after = loudness::measure(sound.interleaved(), synth::kSampleRate, group->how);
    std::printf("%s %s %.1f %.1f\n", name.c_str(), group->name.c_str(), before, after);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: synth --list | synth OUT_DIR [NAME...] | synth --level TABLE NAME IN OUT\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--level") == 0) {
        if (argc != 6) {
            std::fprintf(stderr, "usage: synth --level TABLE NAME IN.wav OUT.wav\n");
            return 2;
        }
        return levelCommand(argv[2], argv[3], argv[4], argv[5]);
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
