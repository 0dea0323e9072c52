#!/usr/bin/env bash
# A ride frame's CPU in the window against LOVE 11.4 drawing the very same
# quads, measured from outside in one run, on one Xvfb with Mesa:
#   1. the game plays bench/replays/ride_60s.txt once with
#      LANEHOP_DRAW_LOG, recording every quad of its drawn frames 301..1500
#      (the ride), with its picture, corners, tint and blending;
#   2. bench/love_peer draws those frames in LOVE at the same window size,
#      vsync off, paced to 60 frames a second as the game is; it draws every
#      quad it is given;
#   3. the game as it is, the game drawing every quad whole
#      (LANEHOP_DRAW_EVERY_QUAD=1: what the covers save) and LOVE take
#      turns, RUNS times: CPU (user + system of the whole process, every
#      thread, the kernel's count) of 1500 frames less that of 300, over the
#      frames drawn between (a loaded machine makes the game drop the
#      drawing of frames it is late for; LOVE draws every one): a ride
#      frame, start-up left out. The game's figure is its whole frame (the
#      ride's steps, the sound's mixing, the drawing); LOVE's only the drawing.
# Reports the medians and their ratios to LOVE's, with Mesa's default threads
# and with LP_NUM_THREADS=1 (THREADS="default one" to choose), and the
# pixels the game draws (screens: 1 is the window once). LOVE is installed
# with apt-get when missing (a benchmark's peer, nothing the game needs).
#
# OLD_LANEHOP, when given, takes its turn too (another build, drawing the
# same replay).
#
# Usage: bench/ride_vs_love.sh LANEHOP [RUNS] [OLD_LANEHOP]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lanehop=$1
runs=${2:-3}
old=${3:-}
kinds=(game every)
[[ -n $old ]] && kinds+=(old)
kinds+=(love)
replay=$here/replays/ride_60s.txt
out=$(mktemp -d /tmp/lanehop-love-bench-XXXXXX)
for tool in Xvfb; do command -v "$tool" >/dev/null || { echo "needs $tool (package xvfb)"; exit 77; }; done
if ! command -v love >/dev/null; then
  sudo=; [[ $(id -u) == 0 ]] || sudo=sudo
  $sudo apt-get install -y love >/dev/null || { echo "needs LOVE 11.4 (package love)"; exit 77; }
fi

. "$here/own_xvfb.sh"

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

LANEHOP_DRAW_LOG=301:1200:$out/log timeout 180 "$lanehop" --input "$replay" --frames 1500 >/dev/null 2>&1
[[ -s $out/log/draws.txt ]] || { echo "no draw log written"; exit 1; }

# One run: THREADS FRAMES KIND (game | every | old | love); prints its CPU
# seconds and the frames it drew.
run_of() {
  local threads=$1 frames=$2 kind=$3
  local env=()
  [[ $threads == one ]] && env+=(LP_NUM_THREADS=1)
  [[ $kind == every ]] && env+=(LANEHOP_DRAW_EVERY_QUAD=1)
  local log=$out/stats-$kind-$frames.log
  local command=("$lanehop" --input "$replay" --frames "$frames" --stats-log "$log")
  [[ $kind == old ]] && command[0]=$old
  [[ $kind == love ]] && command=(love "$here/love_peer" "$out/log" "$frames")
  local TIMEFORMAT='%U %S' cpu drawn
  cpu=$({ time env "${env[@]}" timeout 180 "${command[@]}" >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}')
  drawn=$frames
  [[ $kind != love ]] && drawn=$(awk '!/^#/ && $5 == 1 {n++} END {print n + 0}' "$log")
  echo "$cpu $drawn"
}

# ms per drawn frame: the CPU of 1500 frames less that of 300, over the
# frames drawn between. The long run's ride frames also give the pixels.
frame_cpu() {
  local threads=$1 kind=$2 long short
  long=$(run_of "$threads" 1500 "$kind")
  [[ $kind != love ]] &&
    awk '!/^#/ && $1 > 300 && $5 == 1 {print $10 + $11}' "$out/stats-$kind-1500.log" | median >>"$out/screens-$kind"
  short=$(run_of "$threads" 300 "$kind")
  echo "$long $short" | awk '{printf "%.2f\n", ($1 - $3) * 1000 / ($2 - $4)}'
}

threads_list=${THREADS:-default one}
for threads in $threads_list; do
  for ((i = 0; i < runs; ++i)); do
    for kind in "${kinds[@]}"; do frame_cpu "$threads" "$kind" >>"$out/$kind-$threads"; done
  done
done

quads=$(grep -c '^q ' "$out/log/draws.txt")
frames=$(grep -c '^frame ' "$out/log/draws.txt")
echo "cores: $(nproc); load average: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs (medians)"
echo "frames logged: $frames, quads a frame: $((quads / frames)) (LOVE draws them all)"
screens="pixels a ride frame, in screens: the game $(median <"$out/screens-game"), every quad whole $(median <"$out/screens-every")"
[[ -n $old ]] && screens+=", the other build $(median <"$out/screens-old")"
echo "$screens"
header() { printf '%-34s' "$1"; for kind in "${kinds[@]}"; do printf ' %11s' "$2$kind"; done; echo; }
header "CPU per drawn ride frame (ms)" ""
for threads in $threads_list; do
  label="Mesa's default threads"
  [[ $threads == one ]] && label="LP_NUM_THREADS=1"
  peer=$(median <"$out/love-$threads")
  printf '%-34s' "$label"
  for kind in "${kinds[@]}"; do printf ' %11s' "$(median <"$out/$kind-$threads")"; done
  echo
  printf '%-34s' "  to LOVE's"
  for kind in "${kinds[@]}"; do
    printf ' %11s' "$(awk -v a="$(median <"$out/$kind-$threads")" -v b="$peer" 'BEGIN {printf "%.2fx", a / b}')"
  done
  echo
  for kind in "${kinds[@]}"; do echo "  each run, $kind: $(tr '\n' ' ' <"$out/$kind-$threads")"; done
done
