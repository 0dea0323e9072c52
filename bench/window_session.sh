#!/usr/bin/env bash
# The window's frame budget, measured from outside on a real window under
# Xvfb, with the same replays for every build:
#   - a session home -> ride -> crash -> results -> shop -> ride -> crash ->
#     results (bench/replays/session.txt): the worst main-thread work of any
#     frame, the peak resident memory (the highest of the frames, and the
#     kernel's high-water mark of the whole run, start-up included), and
#     memory after the second ride;
#   - a ride of sixty seconds (bench/replays/ride_60s.txt): draw calls and
#     screens blended on a steady ride frame and on the home screen (from
#     --stats-log), and CPU time per ride frame (user + system of the whole
#     process, from /proc, Mesa's threads included), as the difference between
#     a run of 1500 frames and one of 300, so start-up drops out.
# Each figure is the median of RUNS runs (default 3); the builds take turns,
# with Mesa's default threads and with LP_NUM_THREADS=1.
#
# Usage: bench/window_session.sh NEW_LANEHOP [OLD_LANEHOP] [RUNS]
# OLD_LANEHOP (a build without --stats-log) gets the CPU figures and the
# whole run's peak only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
new=$1
old=${2:-}
runs=${3:-3}
out=$(mktemp -d /tmp/lanehop-window-bench-XXXXXX)
for tool in Xvfb /usr/bin/time; do command -v "$tool" >/dev/null || { echo "needs $tool (packages xvfb, time)"; exit 77; }; done

. "$here/own_xvfb.sh"

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

# CPU seconds (user + system, the kernel's count for the process and all of
# its threads) of one run: LANEHOP THREADS FRAMES REPLAY.
cpu_of() {
  local lanehop=$1 threads=$2 frames=$3 replay=$4
  local env=()
  [[ $threads == one ]] && env=(LP_NUM_THREADS=1)
  local TIMEFORMAT='%U %S'
  { time env "${env[@]}" timeout 120 "$lanehop" --input "$replay" --frames "$frames" >/dev/null 2>&1; } 2>&1 |
    awk '{print $1 + $2}'
}

# Per ride frame, in ms: (CPU of 1500 frames - CPU of 300) / 1200.
ride_cpu() {
  local lanehop=$1 threads=$2
  local long short
  long=$(cpu_of "$lanehop" "$threads" 1500 "$here/replays/ride_60s.txt")
  short=$(cpu_of "$lanehop" "$threads" 300 "$here/replays/ride_60s.txt")
  awk -v a="$long" -v b="$short" 'BEGIN {printf "%.2f\n", (a - b) * 1000 / 1200}'
}

for threads in default one; do
  for ((i = 0; i < runs; ++i)); do
    ride_cpu "$new" "$threads" >>"$out/cpu-new-$threads"
    [[ -n $old ]] && ride_cpu "$old" "$threads" >>"$out/cpu-old-$threads"
  done
done

for ((i = 0; i < runs; ++i)); do
  # (GNU time gives the kernel's high-water mark, which also sees the start)
  /usr/bin/time -f %M -o "$out/maxrss-$i" timeout 120 "$new" --input "$here/replays/session.txt" \
    --stats-log "$out/session-$i.log" >/dev/null 2>&1
  awk '{printf "%.1f\n", $1 / 1024}' "$out/maxrss-$i" >>"$out/hwm-mib"
  if [[ -n $old ]]; then
    /usr/bin/time -f %M -o "$out/maxrss-old-$i" timeout 120 "$old" --input "$here/replays/session.txt" >/dev/null 2>&1
    awk '{printf "%.1f\n", $1 / 1024}' "$out/maxrss-old-$i" >>"$out/hwm-old-mib"
  fi
  timeout 120 "$new" --input "$here/replays/ride_60s.txt" --frames 1500 --stats-log "$out/ride-$i.log" >/dev/null 2>&1
  # columns: 1 frame, 4 work_ms, 6 draw_calls, 10 blended_screens, 12 resident_mib
  awk '!/^#/ && $4 > w {w = $4} END {print w}' "$out/session-$i.log" >>"$out/worst-work"
  awk '!/^#/ && $4 > 8 {n++} END {print n + 0}' "$out/session-$i.log" >>"$out/frames-over-8"
  awk '!/^#/ && $12 > m {m = $12} END {print m}' "$out/session-$i.log" >>"$out/peak-mib"
  # after the second ride's crash (frame 1300) to the end: how far memory moves
  awk '!/^#/ && $1 >= 1300 {if (!lo || $12 < lo) lo = $12; if ($12 > hi) hi = $12} END {print hi - lo}' \
    "$out/session-$i.log" >>"$out/drift-mib"
  awk '!/^#/ && $1 > 600 && $5 == 1 {print $6}' "$out/ride-$i.log" | median >>"$out/ride-calls"
  awk '!/^#/ && $1 > 600 && $5 == 1 {print $10}' "$out/ride-$i.log" | median >>"$out/ride-blended"
  awk '!/^#/ && $1 > 600 && $5 == 1 {print $6}' "$out/ride-$i.log" | sort -n | tail -1 >>"$out/ride-calls-max"
  awk '!/^#/ && $1 > 600 && $5 == 1 {print $10}' "$out/ride-$i.log" | sort -g | tail -1 >>"$out/ride-blended-max"
  awk '!/^#/ && $1 > 5 && $1 < 38 && $5 == 1 {print $6}' "$out/ride-$i.log" | median >>"$out/home-calls"
  awk '!/^#/ && $1 > 5 && $1 < 38 && $5 == 1 {print $10}' "$out/ride-$i.log" | median >>"$out/home-blended"
done

echo "cores: $(nproc); load average: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs (medians)"
printf '%-44s %12s %12s\n' "figure" "new" "old"
row() { printf '%-44s %12s %12s\n' "$1" "$(median <"$out/$2")" "$( [[ -f $out/$3 ]] && median <"$out/$3" || echo -)"; }
row "CPU per ride frame, default threads (ms)" cpu-new-default cpu-old-default
row "CPU per ride frame, LP_NUM_THREADS=1 (ms)" cpu-new-one cpu-old-one
row "session: worst main-thread work (ms)" worst-work none
row "session: frames over 8 ms" frames-over-8 none
row "session: peak resident, frames (MiB)" peak-mib none
row "session: peak resident, whole run (MiB)" hwm-mib hwm-old-mib
row "session: memory moved after ride 2 (MiB)" drift-mib none
row "ride: draw calls (median frame)" ride-calls none
row "ride: draw calls (worst frame)" ride-calls-max none
row "ride: screens blended (median frame)" ride-blended none
row "ride: screens blended (worst frame)" ride-blended-max none
row "home: draw calls (median frame)" home-calls none
row "home: screens blended (median frame)" home-blended none
