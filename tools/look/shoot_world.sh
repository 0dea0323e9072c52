#!/usr/bin/env bash
# The world's board in the real window under Xvfb, with a real
# lanehop-server on 127.0.0.1: a ride played and sent, the board's WORLD
# page the first time (its name field, a name typed through SDL's text
# input, one the server refuses and one it takes), the ride on the board,
# its WATCH under the rider's name, then the results screen's feedback
# form, typed and sent.
# Usage: tools/look/shoot_world.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x1400x24 -nolisten tcp 2>/dev/null)
read -r -t 10 display <&3
xvfb_pid=$!
game_pid="" server_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/lanehop-server" --port 0 --db "$work/world.db" --workers 2 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  grep -q "lanehop-server on" "$work/server.log" && break
  sleep 0.1
done
url=$(sed -n 's|^lanehop-server on \(http://[^/]*/\).*|\1|p' "$work/server.log")

export DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
"$build/lanehop" --data-dir "$work/data" --window 640x1136 --server "$url" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Lanehop$" | head -1)
xdotool windowfocus --sync "$window" || true
# Design point (x, y up from the bottom) to window pixel.
click() { xdotool mousemove --window "$window" "$1" "$((1136 - $2))" click 1; }
shot() { import -window "$window" "$out/world_$1.png"; }

sleep 4                                        # the server's dice for the first ride come meanwhile
click 320 180; sleep 16                        # play: the first obstacle ends the ride; it is sent
click 231 45; sleep 1; shot mine               # the results' trophy: the board on MINE
click 370 1024; sleep 1.5; shot name_first     # WORLD: the name field the first time
for _ in $(seq 12); do xdotool key BackSpace; done
xdotool type --delay 60 'Zoë!'; sleep 0.5; shot name_typed
click 470 766; sleep 1.5; shot name_refused    # OK: the server's rule
for _ in $(seq 4); do xdotool key BackSpace; done
xdotool type --delay 60 'Zoë Łukasz'; sleep 0.3
xdotool key Return; sleep 1.5
click 140 938; sleep 1.5; shot board           # TODAY again: the ride on the board, lit
click 530 858; sleep 3; shot watch             # its WATCH: the ride under the rider's name
click 320 568; sleep 1.5                       # a tap comes back to the board
click 562 1028; sleep 0.6                      # its close button
click 83 45; sleep 1.2                         # the results' settings page
click 245 400; sleep 1; shot feedback          # its FEEDBACK: the form
xdotool type --delay 30 'The board is fine.'; xdotool key Return; xdotool type --delay 30 'Names too.'
sleep 0.5; shot feedback_typed
click 470 642; sleep 1.5; shot feedback_sent       # SEND: the notice
kill -TERM "$game_pid"; wait "$game_pid" || true
game_pid=""
cp "$work/game.log" "$out/world_game.log"
