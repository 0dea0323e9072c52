#!/usr/bin/env bash
# The window draws what headless draws: one session (the home screen, PLAY,
# the fade, the ride) played from a replay in the real window under Xvfb and
# headless, screenshots of the same frames, compared pixel by pixel. The
# headless run also draws a home screen frame before the ride, as the
# window does every frame (what a frame draws must not hang on what was
# drawn before it). A pixel may differ by a rounding step (the window's and
# the offscreen GL may round a blend apart), no more.
# Usage: window_matches_headless.sh LANEHOP OUT_DIR. Exit 77 (skipped) without Xvfb.
set -euo pipefail
source "$(dirname "$0")/script_start.sh"
source "$(dirname "$0")/xvfb_start.sh" compare
export XDG_CACHE_HOME="$out/cache"  # the crash picture stays in here

frames=(60 130 170 210 250)  # a home screen frame, the fade, the ride
cat >"$out/session.txt" <<'REPLAY'
lanehop-replay 1
100 began 0 320 180
101 ended 0 320 180
251 end
REPLAY
shots() { for f in "${frames[@]}"; do printf -- '--screenshot %s:%s/%s-%s.png ' "$f" "$out" "$1" "$f"; done; }

# shellcheck disable=SC2046  # the options split on purpose
"$lanehop" --input "$out/session.txt" --window 640x1136 $(shots window) >"$out/window.log" 2>&1 ||
  fail "the window run exited with $?: $(tail -3 "$out/window.log")"
# shellcheck disable=SC2046
SDL_VIDEODRIVER=offscreen "$lanehop" --headless --input "$out/session.txt" $(shots headless) >"$out/headless.log" 2>&1 ||
  fail "the headless run exited with $?: $(tail -3 "$out/headless.log")"

differ=0
for f in "${frames[@]}"; do
  window="$out/window-$f.png" headless="$out/headless-$f.png"
  [[ -s $window ]] || fail "no window screenshot of frame $f"
  [[ -s $headless ]] || fail "no headless screenshot of frame $f"
  # Pixels further apart than a rounding step (1 % of the colour distance).
  pixels=$(compare -metric AE -fuzz 1% "$window" "$headless" "$out/difference-$f.png" 2>&1 || true)
  if [[ $pixels != 0 ]]; then
    echo "frame $f: $pixels pixels differ (window-$f.png, headless-$f.png, difference-$f.png in $out)"
    differ=1
  fi
done
[[ $differ == 0 ]] || fail "the window and headless drew different pictures"
echo "window matches headless: frames ${frames[*]} pixel for pixel, screenshots in $out"
