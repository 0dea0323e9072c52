#!/usr/bin/env bash
# The lanehop command as a maintainer meets it: help, version, a bad flag,
# a bad replay, no display, and a headless run with a screenshot.
# Usage: cli_smoke.sh LANEHOP OUT_DIR
set -uo pipefail
source "$(dirname "$0")/script_start.sh"

"$lanehop" --help >"$out/help.txt" 2>&1 || fail "--help exited $?"
for flag in --fullscreen --window --data-dir --assets --headless --frames --screenshot --input --record --video --video-size --autoplay --stats --stats-log --version; do
  grep -q -- "$flag" "$out/help.txt" || fail "--help does not list $flag"
done
"$lanehop" --version | grep -qE '^lanehop [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"

"$lanehop" --headless --frames banana >"$out/bad.out" 2>"$out/bad.err"
[[ $? -eq 2 ]] || fail "a bad value should exit 2"
[[ $(wc -l <"$out/bad.err") -eq 1 && ! -s "$out/bad.out" ]] || fail "a bad value should give one line on stderr"
grep -q "use --help" "$out/bad.err" || fail "the bad value line should point at --help"

printf 'lanehop-replay 1\n5 key sideways\n' >"$out/bad-replay.txt"
"$lanehop" --headless --input "$out/bad-replay.txt" 2>"$out/bad-replay.err"
[[ $? -eq 2 ]] || fail "a bad replay should exit 2"
grep -q "bad-replay.txt:2: unknown key 'sideways'" "$out/bad-replay.err" || fail "the bad replay line: $(cat "$out/bad-replay.err")"

SDL_VIDEODRIVER=offscreen "$lanehop" 2>"$out/nodisplay.err"
[[ $? -eq 1 ]] || fail "without a display it should exit 1"
[[ $(wc -l <"$out/nodisplay.err") -eq 1 ]] || fail "without a display: one line, not: $(cat "$out/nodisplay.err")"
grep -q "no display" "$out/nodisplay.err" && grep -q "lanehop --headless --frames" "$out/nodisplay.err" ||
  fail "without a display it should say so and name the headless command: $(cat "$out/nodisplay.err")"

"$lanehop" --headless --frames 120 --screenshot "120:$out/home.png" --data-dir "$out/data" >"$out/run.json" 2>"$out/run.err" ||
  fail "the headless run exited $?: $(cat "$out/run.err")"
grep -qE '^\{"frames":120,"rides":0,"scores":\[\],"coins":1000,"best":0\}$' "$out/run.json" || fail "summary: $(cat "$out/run.json")"
[[ $(head -c 8 "$out/home.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "no PNG screenshot"

# The stats log: the header, then one line a frame; the frame drawn for the
# screenshot carries the renderer's counts.
"$lanehop" --headless --frames 30 --screenshot "30:$out/stats.png" --stats-log "$out/stats.log" >/dev/null 2>"$out/stats.err" ||
  fail "the run with a stats log exited $?: $(cat "$out/stats.err")"
[[ $(head -1 "$out/stats.log") == "# frame frame_ms worst_ms work_ms drawn draw_calls"* ]] || fail "stats log header: $(head -1 "$out/stats.log")"
[[ $(grep -vc '^#' "$out/stats.log") -eq 30 ]] || fail "the stats log should have one line for each of 30 frames"
awk '$1 == 30 && $5 == 1 && $6 > 0 && $7 > 0 && $12 > 0 { found = 1 } END { exit !found }' "$out/stats.log" ||
  fail "the drawn frame's line should count draw calls, quads and memory: $(tail -1 "$out/stats.log")"
"$lanehop" --headless --frames 1 --stats-log /nonexistent/dir/stats.log >/dev/null 2>"$out/stats-bad.err"
[[ $? -eq 1 ]] || fail "an unwritable stats log should exit 1"
grep -q "^KEY_UNLOCK_0 = true$" "$out/data/save.txt" || fail "no save in --data-dir"
echo "command line smoke passed"
