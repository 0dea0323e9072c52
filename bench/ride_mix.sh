#!/usr/bin/env bash
# The loudness of a ride's mix, measured from outside on its video's sound
# (the soundtrack is mixed as the game mixes its output: the same files,
# start fades and limiter, then the video's AAC codec):
#   integrated loudness (LUFS), true peak (dBTP, ffmpeg's ebur128 filter),
#   sample peak and samples over full scale (sox),
#   clicks: 2 ms windows whose sound above 19 kHz is louder than -70 dBFS,
#   their count and the loudest, and the mean level up there. The package's
#   MP3s hold nothing above about 17 kHz (the encoder's low-pass; its edge
#   and the hi-hats reach 18), so what lies above 19 kHz is made by the
#   mixing: a sound started or stopped on a sample far from zero.
#
# usage: bench/ride_mix.sh LANEHOP REPLAY   makes the replay's video, measures it
#        bench/ride_mix.sh VIDEO.mp4        measures a video already made
# e.g.   bench/ride_mix.sh build/lanehop bench/replays/ride_152s.txt  (a bot ride, score 150)
set -euo pipefail

for tool in ffmpeg sox python3; do
    command -v $tool >/dev/null || { echo "ride_mix: needs $tool" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ $# -eq 2 ]]; then
    video=$work/ride.mp4
    # The picture is not measured: the smallest video draws fastest.
    "$1" --headless --input "$2" --video "$video" --video-size 64x114 >/dev/null
elif [[ $# -eq 1 ]]; then
    video=$1
else
    sed -n '2,13p' "$0" >&2
    exit 2
fi

ffmpeg -v error -y -i "$video" -vn -c:a pcm_f32le "$work/mix.wav"
loudness=$(ffmpeg -nostats -i "$work/mix.wav" -af ebur128=peak=sample+true:framelog=verbose -f null - 2>&1)
integrated=$(awk '/Integrated loudness/ {f=1} f && /I:/ {print $2; exit}' <<<"$loudness")
sample_peak=$(awk '/Sample peak/ {f=1} f && /Peak:/ {print $2; exit}' <<<"$loudness")
true_peak=$(awk '/True peak/ {f=1} f && /Peak:/ {print $2; exit}' <<<"$loudness")
# sox reads the float samples clipped to full scale, and counts them.
over=$(sox "$work/mix.wav" -n stats 2>&1 | sed -n 's/.*input clipped \([0-9]*\) samples.*/\1/p')
sox -V1 "$work/mix.wav" -e signed-integer -b 32 "$work/high.raw" sinc 19k 2>/dev/null
clicks=$(python3 - "$work/high.raw" "$(soxi -r "$work/mix.wav" 2>/dev/null)" <<'PY'
import array, math, sys
samples = array.array('i')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
rate = int(sys.argv[2])
window = rate // 500 * 2  # 2 ms of interleaved stereo
count, loudest, total, windows = 0, -200.0, 0.0, 0
for at in range(0, len(samples) - window, window):
    energy = sum((v / 2147483648.0) ** 2 for v in samples[at:at + window]) / window
    level = 10 * math.log10(energy) if energy > 0 else -200.0
    loudest = max(loudest, level)
    count += level > -70.0
    total += energy
    windows += 1
mean = 10 * math.log10(total / windows) if total > 0 else -200.0
print(count, round(loudest, 1), round(mean, 1))
PY
)
read -r click_count click_loudest high_mean <<<"$clicks"
echo "integrated ${integrated} LUFS, true peak ${true_peak} dBTP, sample peak ${sample_peak} dBFS," \
     "${over:-0} samples over full scale, ${click_count} clicks above 19 kHz (loudest ${click_loudest} dBFS," \
     "mean ${high_mean} dBFS)"
