#!/usr/bin/env bash
# The real window under Xvfb, played by xdotool in real time, with a shot of
# each screen and of what the platform draws over it: the home screen, the
# empty board, the pause panel and the ride going on after the tap that ends
# it, the results, the share page's notice and video bar, the board with its
# ride and the REPLAY mark while it plays.
# Usage: tools/look/shoot_window.sh LANEHOP OUT_DIR
set -euo pipefail
lanehop=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x1400x24 -nolisten tcp 2>/dev/null)
read -r -t 10 display <&3
xvfb_pid=$!
game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
"$lanehop" --data-dir "$work/data" --window 640x1136 >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Lanehop$" | head -1)
xdotool windowfocus --sync "$window" || true
# Design point (x, y up from the bottom) to window pixel.
click() { xdotool mousemove --window "$window" "$1" "$((1136 - $2))" click 1; }
shot() { import -window "$window" "$out/window_$1.png"; }

sleep 3; shot home
click 320 45; sleep 0.6; shot board_empty
click 562 622; sleep 0.4                      # its close button
click 320 180; sleep 2.6                      # play
xdotool key p; sleep 0.6; shot paused
click 480 400; sleep 0.6; shot tapped_on      # the tap goes on, and does not jump
sleep 6; shot results                         # the first obstacle ends the ride
click 399 45; sleep 1.2; shot share           # the share page
click 245 250; sleep 0.8; shot notice         # SHARE SCREENSHOT
click 245 370; sleep 0.8; shot progress       # SHARE VIDEO
sleep 12; shot video_saved
click 563 45; sleep 0.6                        # close the share page
click 231 45; sleep 0.6; shot board           # the trophy: the ride just made
click 520 517; sleep 2.5; shot replay_mark    # WATCH
kill -TERM "$game_pid"; wait "$game_pid" || true
game_pid=""
