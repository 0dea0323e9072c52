#!/usr/bin/env bash
# The window draws what headless draws: one session (the home screen, PLAY,
# the fade, the ride) played from a replay in the real window under Xvfb and
# headless, screenshots of the same frames, compared pixel by pixel. The
# headless run also draws a home screen frame before the ride, as the
# window does every frame (what a frame draws must not hang on what was
# drawn before it). A pixel may differ by a rounding step (the window's and
# the offscreen GL may round a blend apart), no more.
# The window plays it twice: upright at the design's size, and landscape
# (1600 x 1136), where the game's view is the design's 640 x 1136 in the
# middle of the window and the window around it is the game's colours.
# Usage: window_matches_headless.sh LANEHOP OUT_DIR. Exit 77 (skipped) without Xvfb.
set -euo pipefail
source "$(dirname "$0")/script_start.sh"
xvfb_screen=1700x1240x24 source "$(dirname "$0")/xvfb_start.sh" compare import xdotool
export XDG_CACHE_HOME="$out/cache"  # the crash picture stays in here

frames=(60 130 170 210 250)  # a home screen frame, the fade, the ride
# The landscape run goes on past the last screenshot (to the crash and the
# results), so its window is still there to be pictured on a busy machine.
session() {
  printf 'lanehop-replay 1\n100 began 0 320 180\n101 ended 0 320 180\n%s end\n' "$1"
}
session 251 >"$out/session.txt"
session 600 >"$out/session-long.txt"
shots() { for f in "${frames[@]}"; do printf -- '--screenshot %s:%s/%s-%s.png ' "$f" "$out" "$1" "$f"; done; }

# shellcheck disable=SC2046  # the options split on purpose
SDL_VIDEODRIVER=offscreen "$lanehop" --headless --input "$out/session.txt" $(shots headless) >"$out/headless.log" 2>&1 ||
  fail "the headless run exited with $?: $(tail -3 "$out/headless.log")"

# window_run NAME WxH SESSION [picture]: the session in a window of that
# size; with `picture`, a picture of the whole window (window-NAME.png) once
# the ride's screenshots are taken.
window_run() {
  # shellcheck disable=SC2046
  "$lanehop" --input "$out/$3" --window "$2" $(shots "$1") >"$out/$1.log" 2>&1 &
  game_pid=$!
  if [[ ${4:-} == picture ]]; then
    local id tries=0
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^Lanehop$" | head -1) || fail "no window for $1"
    until [[ -s $out/$1-250.png ]] || ((++tries > 600)); do sleep 0.1; done
    import -window "$id" "$out/window-$1.png" || fail "no picture of the $1 window"
  fi
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [[ $status == 0 ]] || fail "the $1 window run exited with $status: $(tail -3 "$out/$1.log")"
}
window_run upright 640x1136 session.txt
window_run landscape 1600x1136 session-long.txt picture

differ=0
for name in upright landscape; do
  for f in "${frames[@]}"; do
    window="$out/$name-$f.png" headless="$out/headless-$f.png"
    [[ -s $window ]] || fail "no $name window screenshot of frame $f"
    [[ -s $headless ]] || fail "no headless screenshot of frame $f"
    # Pixels further apart than a rounding step (1 % of the colour distance).
    pixels=$(compare -metric AE -fuzz 1% "$window" "$headless" "$out/difference-$name-$f.png" 2>&1 || true)
    if [[ $pixels != 0 ]]; then
      echo "frame $f: $pixels pixels differ ($name-$f.png, headless-$f.png, difference-$name-$f.png in $out)"
      differ=1
    fi
  done
done
[[ $differ == 0 ]] || fail "the window and headless drew different pictures"

# The landscape window: beside the view (its screenshots matched above),
# the game's sky blue at the top, its outline's blue-violet at the bottom.
read -r wide high < <(identify -format '%w %h\n' "$out/window-landscape.png")
[[ "$wide $high" == "1600 1136" ]] || fail "the landscape window is ${wide}x${high}"
colour() { convert "$out/window-landscape.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ");
  for (i = 1; i <= 3; i++) if (x[i] - y[i] > 8 || y[i] - x[i] > 8) exit 1 }'; }
for x in 10 470 1130 1590; do
  near "$(colour "$x" 0)" "70 116 232" || fail "the surround at ($x, 0) is $(colour "$x" 0), not the sky blue"
  near "$(colour "$x" 1135)" "43 35 80" || fail "the surround at ($x, 1135) is $(colour "$x" 1135), not the blue-violet"
done
echo "window matches headless: frames ${frames[*]} pixel for pixel, upright and landscape; screenshots in $out"
