#!/usr/bin/env bash
# The ride video's export against the ffmpeg command-line tool encoding the
# same pictures and sound from raw frames with the same settings (libx264
# veryfast, crf 23, a key frame every 120, AAC 128 kbit/s, the index first),
# at each size. The raw frames are the export's own video decoded once
# (RGBA, and the sound as 32-bit floats) into /dev/shm, so ffmpeg reads them
# from memory; its time is the encoding's alone. Runs are interleaved (ours,
# the other build's, ffmpeg, ours, ...) so a busy machine weighs on each
# alike; the medians of wall and CPU time and of the largest resident
# memory are printed, and each export's ratio to ffmpeg's. Last, what the
# sharp package (for videos bigger than the design) adds to the disk.
#
# With LP_SWEEP set (e.g. LP_SWEEP="2 4 8 13"), ours runs once for each of
# Mesa's thread counts (LP_NUM_THREADS) in each round instead, for
# choosing the export's own.
#
# usage: bench/video_export.sh LANEHOP [OTHER_LANEHOP] [RUNS] [FRAMES] [SIZES]
# e.g.   bench/video_export.sh build/lanehop /tmp/before/lanehop 5 1200 "640x1136 360x640"
#        LP_SWEEP="2 4 8 13" bench/video_export.sh build/lanehop "" 3 1200 640x1136
#        bench/video_export.sh build/lanehop "" 3 300 1080x1920   (its raw frames: 8 MB each)
set -euo pipefail

[[ $# -ge 1 ]] || { sed -n '2,20p' "$0" >&2; exit 2; }
ours=$1
other=${2:-}
runs=${3:-5}
frames=${4:-1200}
sizes=${5:-640x1136 360x640}
replay=$(cd "$(dirname "$0")" && pwd)/replays/ride_60s.txt
for tool in ffmpeg ffprobe /usr/bin/time; do
    command -v $tool >/dev/null || { echo "video_export: needs $tool" >&2; exit 2; }
done
scratch=/dev/shm
[[ -w $scratch ]] || scratch=${TMPDIR:-/tmp}
work=$(mktemp -d "$scratch/lanehop-video-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# run NAME COMMAND...: appends "wall cpu" seconds and the largest resident
# MB to $work/NAME.times.
run() {
    local name=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/$name.err" ||
        { echo "video_export: $name failed: $(tail -3 "$work/$name.err")" >&2; exit 1; }
    awk '{ printf "%.3f %.3f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$work/time" >>"$work/$name.times"
}
median() {  # column of $work/NAME.times
    sort -n -k"$2" "$work/$1.times" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "# $(nproc) cores, $(uptime | sed 's/.*load average/load average/'); $runs interleaved runs of $frames frames each"
for size in $sizes; do
    w=${size%x*} h=${size#*x}
    rm -f "$work"/*.times
    # The raw frames and sound, once, from our own export.
    "$ours" --headless --input "$replay" --frames "$frames" --video "$work/source.mp4" --video-size "$size" >/dev/null 2>&1
    ffmpeg -v error -y -i "$work/source.mp4" -f rawvideo -pix_fmt rgba "$work/frames.rgba" \
        -f f32le -ac 2 -ar 48000 "$work/sound.f32"
    encode_raw=(ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s "$size" -r 60 -i "$work/frames.rgba"
        -f f32le -ar 48000 -ac 2 -i "$work/sound.f32"
        -c:v libx264 -preset veryfast -crf 23 -g 120 -pix_fmt yuv420p
        -c:a aac -b:a 128k -movflags +faststart "$work/ffmpeg.mp4")
    for ((i = 0; i < runs; ++i)); do
        if [[ -n ${LP_SWEEP:-} ]]; then
            for lp in $LP_SWEEP; do
                LP_NUM_THREADS=$lp run "lp$lp" "$ours" --headless --input "$replay" --frames "$frames" --video "$work/lp$lp.mp4" --video-size "$size"
            done
        else
            run ours "$ours" --headless --input "$replay" --frames "$frames" --video "$work/ours.mp4" --video-size "$size"
        fi
        [[ -n $other ]] && run other "$other" --headless --input "$replay" --frames "$frames" --video "$work/other.mp4" --video-size "$size"
        run ffmpeg "${encode_raw[@]}"
    done
    rm -f "$work/frames.rgba"
    fw=$(median ffmpeg 1) fc=$(median ffmpeg 2)
    echo "$size  ffmpeg from raw: wall $fw s, cpu $fc s, $(median ffmpeg 3) MB resident, $(stat -c %s "$work/ffmpeg.mp4") bytes"
    names="ours other"
    [[ -n ${LP_SWEEP:-} ]] && names=$(for lp in $LP_SWEEP; do printf 'lp%s ' "$lp"; done)
    for name in $names; do
        [[ -f $work/$name.times ]] || continue
        ww=$(median $name 1) wc=$(median $name 2) wm=$(median $name 3)
        label=$name; [[ $name == ours ]] && label=$ours; [[ $name == other ]] && label=$other
        [[ $name == lp* ]] && label="$ours LP_NUM_THREADS=${name#lp}"
        awk -v n="$label" -v w="$ww" -v c="$wc" -v m="$wm" -v fw="$fw" -v fc="$fc" -v b="$(stat -c %s "$work/$name.mp4")" \
            'BEGIN { printf "%s  %s: wall %.3f s (%.2fx ffmpeg), cpu %.3f s (%.2fx), %d MB resident, %d bytes\n", "'"$size"'", n, w, w / fw, c, c / fc, m, b }'
    done
done
# The sharp package's files of its own (the rest are links to the package's).
sharp=$(dirname "$ours")/package-sharp
if [[ -d $sharp ]]; then
    echo "$sharp: $(find "$sharp" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }') bytes of its own," \
        "$(find "$sharp" -type f | wc -l) files; the package: $(du -sbL "$(dirname "$ours")/package" | cut -f1) bytes"
fi
