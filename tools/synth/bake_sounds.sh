#!/usr/bin/env bash
# Bakes every sound and font of the application package:
#   synth recipes -> WAV -> levelled -> lame -> MP3
#   flite voice lines -> sox (44.1 kHz stereo, trimmed, brightened,
#     compressed, optional bed) -> levelled -> lame -> MP3
# Levelled: brought to the loudness of its group in loudness.txt (and a
# one-shot faded out over its last 20 ms) by `synth --level`; each sound's
# loudness before and after goes to WORK_DIR/loudness.log.
#   free fonts from Debian's font packages -> copied under the game's names
# MP3s are always 44.1 kHz stereo: SDL_mixer loads other rates about 1024
# frames short.
#
# usage: bake_sounds.sh SYNTH ASSETS_DIR OUT_DIR WORK_DIR
#   ASSETS_DIR holds sounds.txt (the manifest), voice_lines.txt, loudness.txt
#   and fonts.txt.
set -euo pipefail

synth=$1
assets=$2
out=$3
work=$4
jobs=$(nproc)
mkdir -p "$out" "$work"

# 1. Every synth recipe to WAV, one process each, in parallel.
"$synth" --list | xargs -P "$jobs" -I{} "$synth" "$work" {}

# 2. Each manifest entry to MP3: a voice line if the voice table names it,
#    otherwise the synth recipe of the same name.
encode() {  # encode WAV MP3
    local name levelled
    name=$(basename "$2" .mp3)
    levelled="$work/$name.levelled.wav"
    "$synth" --level "$assets/loudness.txt" "$name" "$1" "$levelled" >>"$work/loudness.log"
    lame --quiet --noreplaygain -b 160 "$levelled" "$2"
}

speak() {  # speak NAME VOICE PITCH RANGE PACE BED LEAD WORDS...
    local name=$1 voice=$2 pitch=$3 range=$4 pace=$5 bed=$6 lead=$7
    shift 7
    local raw="$work/$name.voice.raw.wav" spoken="$work/$name.voice.wav"
    flite -voice "$voice" --setf int_f0_target_mean="$pitch" --setf int_f0_target_stddev="$range" \
        --setf duration_stretch="$pace" -t "$*" -o "$raw"
    # Trim the silence flite leaves at both ends; lift the presence (the
    # voice holds nothing above 8 kHz); compress it like a shout into a
    # microphone, the quiet syllables up to the loud ones; fade its ends so
    # a bed under it does not hide a click; keep headroom.
    sox "$raw" -r 44100 -c 2 -b 16 "$spoken" \
        silence 1 0.01 0.2% reverse silence 1 0.01 0.2% reverse \
        highpass 90 equalizer 2500 1.2q +4 equalizer 5000 1.5q +3 \
        compand 0.005,0.1 6:-60,-50,-30,-22,0,-10 -6 -90 0.005 \
        fade t 0.003 reverse fade t 0.02 reverse norm -1
    if [[ $bed == - ]]; then
        encode "$spoken" "$out/$name.mp3"
        return
    fi
    local delayed="$work/$name.voice.delayed.wav" mixed="$work/$name.mixed.wav"
    sox "$spoken" "$delayed" pad "$lead" 0
    sox -m -v 0.5 "$work/$bed.wav" -v 0.5 "$delayed" "$mixed" norm -1
    encode "$mixed" "$out/$name.mp3"
}

bake_one() {  # bake_one NAME.mp3
    local name=${1%.mp3}
    local line
    line=$(awk -v n="$name" '$1 == n' "$assets/voice_lines.txt")
    if [[ -n $line ]]; then
        # shellcheck disable=SC2086  # the line's fields are the arguments
        speak $line
    elif [[ -f $work/$name.wav ]]; then
        encode "$work/$name.wav" "$out/$name.mp3"
    else
        echo "bake_sounds: no recipe or voice line for $1" >&2
        return 1
    fi
}
export -f encode speak bake_one
export work out assets synth
rm -f "$work/loudness.log"

grep -v '^\s*$' "$assets/sounds.txt" | xargs -P "$jobs" -I{} bash -c 'set -euo pipefail; bake_one "$1"' _ {}

# 3. Fonts with their licences.
grep -v -e '^\s*#' -e '^\s*$' "$assets/fonts.txt" | while read -r name source licences; do
    cp "$source" "$out/$name"
    # shellcheck disable=SC2086  # a list of files
    cat $licences > "$out/${name%.ttf}-LICENSE.txt"
done

# 4. Every manifest entry must now be in the package.
missing=0
while read -r name; do
    [[ -z $name || -s $out/$name ]] && continue
    echo "bake_sounds: $name was not made" >&2
    missing=1
done < "$assets/sounds.txt"
exit $missing
