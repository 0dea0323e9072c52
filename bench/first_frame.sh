#!/usr/bin/env bash
# Start-up, measured from outside: milliseconds from exec to the present of
# the first drawn frame, on a real window under Xvfb, for a returning
# player (a data folder made by a first run that is not counted) and for a
# first start (a fresh data folder each run). Each build gets RUNS runs of
# each (default 7), the builds taking turns; the median, the fastest and the
# slowest are printed.
#
# Usage: bench/first_frame.sh LANEHOP [OTHER_LANEHOP] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${3:-7}
out=$(mktemp -d /tmp/lanehop-first-frame-XXXXXX)
for tool in Xvfb cc; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }; done
cc -O2 -shared -fPIC "$here/present_clock.c" -o "$out/present_clock.so" -ldl

. "$here/own_xvfb.sh"

# One run: LANEHOP DATA_FOLDER -> ms to the first frame (nothing if none came).
one_run() {
  local lanehop=$1 data=$2 start shown
  start=$(date +%s%N)
  shown=$(LD_PRELOAD="$out/present_clock.so" timeout 30 "$lanehop" --frames 3 --data-dir "$data" 2>&1 |
          awk '/^FIRST_FRAME_AT / {print $2}')
  [[ -n $shown ]] && echo $(((shown - start) / 1000000))
}

builds=("$1")
[[ -n ${2:-} ]] && builds+=("$2")
for b in "${!builds[@]}"; do one_run "${builds[$b]}" "$out/returning-$b" >/dev/null || true; done
for ((i = 0; i < runs; ++i)); do
  for b in "${!builds[@]}"; do
    one_run "${builds[$b]}" "$out/returning-$b" >>"$out/returning-ms-$b" || true
    rm -rf "$out/fresh"
    one_run "${builds[$b]}" "$out/fresh" >>"$out/first-ms-$b" || true
  done
done
for b in "${!builds[@]}"; do
  for kind in returning first; do
    sort -n "$out/$kind-ms-$b" | awk -v name="${builds[$b]}" -v kind="$kind" \
      '{v[NR] = $1} END {if (NR) printf "%s, %s start: median %d ms, fastest %d, slowest %d (%d runs)\n", name, kind, v[int((NR + 1) / 2)], v[1], v[NR], NR; else print name ", " kind " start: no first frame seen"}'
  done
done
