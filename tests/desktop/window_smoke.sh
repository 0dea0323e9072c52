#!/usr/bin/env bash
# The real window under Xvfb: start the game with the dummy audio driver,
# click play, play a few keys, pause, take a screenshot of the screen, quit,
# and check that the save was written -- and that the session's recording
# plays back headless to the very same save.
# Usage: window_smoke.sh LANEHOP OUT_DIR. Exit 77 (skipped) without Xvfb.
set -euo pipefail
source "$(dirname "$0")/script_start.sh"
mkdir -p "$out/data" "$out/replayed"
source "$(dirname "$0")/xvfb_start.sh" xdotool import

"$lanehop" --data-dir "$out/data" --record "$out/session.txt" >"$out/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Lanehop$" | head -1) ||
  { echo "FAILED: no window titled 'Lanehop'"; cat "$out/game.log"; exit 1; }
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ {printf "%s ", $2} END {print ""}')
echo "window $window is ${width}x${height} on display :$display"
# Design point (x, y up from the bottom) to window pixel.
at() { echo "$(( $1 * width / 640 )) $(( (1136 - $2) * height / 1136 ))"; }

xdotool windowfocus --sync "$window" || true
sleep 3                                         # the home screen is up, the logo in
xdotool mousemove --window "$window" $(at 320 180) click 1   # play
sleep 2.5                                       # the fade into the ride
xdotool key Left; sleep 0.4; xdotool key space; sleep 0.4; xdotool key a; sleep 0.8
xdotool key p                                   # pause: the frozen frame, dimmed
sleep 0.5
import -window root "$out/paused.png"
xdotool key p                                   # and on again
sleep 0.5
import -window root "$out/playing.png"

kill -TERM "$game_pid"                          # SDL turns it into a quit
status=0
wait "$game_pid" || status=$?
game_pid=""
if [[ $status -ne 0 ]]; then echo "FAILED: the game exited with $status"; cat "$out/game.log"; exit 1; fi
grep -q "^D/main: " "$out/game.log" || { echo "FAILED: no start-up line under the tag main"; exit 1; }
save="$out/data/save.txt"
[[ -s $save ]] || { echo "FAILED: no save file at $save"; exit 1; }
# Play wrote the chosen vehicle; the ride's start moved the street ambience on.
grep -q "^KEY_SELECT = 0$" "$save" || { echo "FAILED: play was not pressed"; cat "$save"; exit 1; }
grep -q "^KEY_STATE = " "$save" || { echo "FAILED: no ride started"; cat "$save"; exit 1; }
tail -1 "$out/session.txt" | grep -q " end$" || { echo "FAILED: the recording has no end line"; exit 1; }
grep -q " key left$" "$out/session.txt" || { echo "FAILED: the keys were not seen"; cat "$out/session.txt"; exit 1; }

SDL_VIDEODRIVER=offscreen "$lanehop" --headless --input "$out/session.txt" --data-dir "$out/replayed" >"$out/replay.json" 2>"$out/replay.log"
if ! cmp -s "$save" "$out/replayed/save.txt"; then
  echo "FAILED: the replay ended with another save"; diff "$save" "$out/replayed/save.txt" || true; exit 1
fi
echo "window smoke passed: $(wc -l <"$out/session.txt") replay lines, screenshots in $out"
