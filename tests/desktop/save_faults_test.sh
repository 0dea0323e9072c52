#!/usr/bin/env bash
# The save against the faults a player's machine brings: each case lays a
# data folder out, runs the game on it, and checks what the folder holds
# after. A table: one function a case, named in the list at the end.
# Usage: save_faults_test.sh LANEHOP OUT_DIR
set -uo pipefail
source "$(dirname "$0")/script_start.sh"
export XDG_CACHE_HOME="$out/cache"

# run DIR [ARGS...]: a short headless run on DIR (the home screen reads
# the coins), its summary in DIR.json and its log in DIR.err.
run() {
  local dir=$1
  shift
  "$lanehop" --headless --frames 5 --data-dir "$dir" "$@" >"$dir.json" 2>"$dir.err"
}
coins() { sed -nE 's/.*"coins":(-?[0-9]+).*/\1/p' "$1.json"; }

# Damage found after the session has saved: the copy is the file as read.
case_damaged_copy_is_the_original() {
  local dir=$out/damaged
  mkdir -p "$dir" && printf 'DEFAULT = false\nKEY_MONEY = true\n' >"$dir/save.txt"
  cp "$dir/save.txt" "$out/damaged.original"
  run "$dir" || fail "damaged: exit $?: $(cat "$dir.err")"
  cmp -s "$out/damaged.original" "$dir/save.txt.damaged" ||
    fail "damaged: the kept copy is not the original: $(cat "$dir/save.txt.damaged" 2>&1)"
}

# The largest int is a count of coins like any other.
case_most_coins_are_read() {
  local dir=$out/most-coins
  mkdir -p "$dir" && printf 'DEFAULT = false\nKEY_MONEY = 2147483647\n' >"$dir/save.txt"
  run "$dir" || fail "most coins: exit $?: $(cat "$dir.err")"
  [[ $(coins "$dir") == 2147483647 ]] || fail "most coins: read as $(coins "$dir"): $(cat "$dir.err")"
  [[ ! -e $dir/save.txt.damaged ]] || fail "most coins: taken for damage"
  grep -qx 'KEY_MONEY = 2147483647' "$dir/save.txt" || fail "most coins: the save lost them: $(cat "$dir/save.txt")"
}

# save.txt a symlink to a synced copy: written through, still a link.
case_symlink_is_written_through() {
  local dir=$out/symlink
  mkdir -p "$dir" "$out/synced" && printf 'DEFAULT = false\nKEY_MONEY = 77\n' >"$out/synced/save.txt"
  ln -s "$out/synced/save.txt" "$dir/save.txt"
  run "$dir" || fail "symlink: exit $?: $(cat "$dir.err")"
  [[ -L $dir/save.txt ]] || fail "symlink: replaced by a plain file"
  grep -qx 'KEY_UNLOCK_0 = true' "$out/synced/save.txt" || fail "symlink: the target was not saved: $(cat "$out/synced/save.txt")"
  [[ $(coins "$dir") == 77 ]] || fail "symlink: coins $(coins "$dir")"
}

# save.txt unreadable (a folder): each session goes on from the last one's
# session file instead of writing the defaults over it.
case_session_file_carries_on() {
  local dir=$out/session
  mkdir -p "$dir/save.txt"
  run "$dir" || fail "session: exit $?: $(cat "$dir.err")"
  grep -qx 'KEY_MONEY = 1000' "$dir/save.txt.session" || fail "session: no session file: $(ls "$dir")"
  sed -i 's/^KEY_MONEY = .*/KEY_MONEY = 299/' "$dir/save.txt.session"  # the first session's progress
  run "$dir" || fail "session: second run exit $?: $(cat "$dir.err")"
  grep -qx 'KEY_MONEY = 299' "$dir/save.txt.session" || fail "session: the next session wrote over it: $(cat "$dir/save.txt.session")"
  [[ $(coins "$dir") == 299 ]] || fail "session: the next session has $(coins "$dir") coins"
}

# Two games on one data folder: the second says so in one line and exits 1,
# and the first one's save is whole; once the first is gone, a game starts.
case_one_game_a_folder() {
  local dir=$out/two
  mkdir -p "$dir"
  "$lanehop" --headless --autoplay --frames 100000000 --data-dir "$dir" >"$dir.first.json" 2>"$dir.first.err" &
  local first=$!
  for _ in $(seq 600); do [[ -s $dir/save.txt ]] && break; sleep 0.1; done
  [[ -s $dir/save.txt ]] || { kill -KILL "$first"; fail "two: the first game wrote no save within 60 s"; }
  "$lanehop" --headless --frames 5 --data-dir "$dir" >"$dir.second.json" 2>"$dir.second.err"
  local status=$?
  kill -TERM "$first"
  wait "$first"
  [[ $status -eq 1 ]] || fail "two: the second game exited $status, not 1: $(cat "$dir.second.err")"
  [[ $(wc -l <"$dir.second.err") -eq 1 ]] || fail "two: one line, not: $(cat "$dir.second.err")"
  grep -q "another lanehop is playing on the data folder $dir" "$dir.second.err" || fail "two: $(cat "$dir.second.err")"
  [[ ! -s $dir.second.json ]] || fail "two: the second game ran: $(cat "$dir.second.json")"
  local coins
  coins=$(sed -nE 's/.*"coins":([0-9]+).*/\1/p' "$dir.first.json")
  grep -qx "KEY_MONEY = $coins" "$dir/save.txt" || fail "two: the first game's save lost its $coins coins: $(cat "$dir/save.txt")"
  run "$dir" || fail "two: after the first, exit $?: $(cat "$dir.err")"
}

# A temporary file left by a writer killed mid-write goes at the next start;
# one of a live process stays.
case_orphaned_temporaries_go() {
  local dir=$out/orphans
  mkdir -p "$dir"
  sleep 600 &
  local live=$!
  ( exit 0 ) & local gone=$!
  wait "$gone"
  printf 'x' >"$dir/save.txt.tmp.$gone.4" && printf 'x' >"$dir/last-ride.txt.tmp.$live.2"
  run "$dir" || fail "orphans: exit $?: $(cat "$dir.err")"
  kill "$live"
  [[ ! -e $dir/save.txt.tmp.$gone.4 ]] || fail "orphans: a dead writer's temporary file stays"
  [[ -e $dir/last-ride.txt.tmp.$live.2 ]] || fail "orphans: a live writer's temporary file was removed"
}

# A replay played into a data folder with a save: the save is kept aside
# first, and said; a second replay keeps the first one's outcome under the
# next name; a folder whose save is what the replay lays down keeps nothing.
case_replay_keeps_the_save_aside() {
  local dir=$out/replay
  mkdir -p "$dir" && printf 'DEFAULT = false\nKEY_MONEY = 4321\nKEY_BEST = 77\n' >"$dir/save.txt"
  cp "$dir/save.txt" "$out/replay.original"
  printf 'lanehop-replay 1\nsave DEFAULT = false\nsave KEY_MONEY = 5\n10 end\n' >"$out/replay.txt"
  "$lanehop" --headless --input "$out/replay.txt" --data-dir "$dir" >"$dir.json" 2>"$dir.err" ||
    fail "replay: exit $?: $(cat "$dir.err")"
  cmp -s "$out/replay.original" "$dir/save.txt.before-replay" || fail "replay: the save was not kept aside: $(ls "$dir")"
  grep -q "kept as $dir/save.txt.before-replay" "$dir.err" || fail "replay: not said: $(cat "$dir.err")"
  grep -qx 'KEY_MONEY = 5' "$dir/save.txt" || fail "replay: the replay's save was not laid down: $(cat "$dir/save.txt")"
  "$lanehop" --headless --input "$out/replay.txt" --data-dir "$dir" >"$dir.json" 2>"$dir.err" || fail "replay: again, exit $?"
  [[ -e $dir/save.txt.before-replay.2 ]] || fail "replay: the second replay kept nothing: $(ls "$dir")"
  cmp -s "$out/replay.original" "$dir/save.txt.before-replay" || fail "replay: the first kept copy was written over"
  local fresh=$out/replay-same
  mkdir -p "$fresh" && printf 'DEFAULT = false\nKEY_MONEY = 5\n' >"$fresh/save.txt"
  "$lanehop" --headless --input "$out/replay.txt" --data-dir "$fresh" >"$fresh.json" 2>"$fresh.err" || fail "replay: same, exit $?"
  [[ ! -e $fresh/save.txt.before-replay ]] || fail "replay: kept a copy of what the replay lays down"
}

# The window without a folder for its save (HOME unset, or a file): one
# line naming --data-dir, and nothing saved in the folder it started in;
# and a window on a folder a game plays on already does not start.
# Under Xvfb, where there is one (a display is what the game would go on to).
case_window_without_a_save_folder() {
  command -v Xvfb >/dev/null || { echo "no Xvfb: the window's cases skipped"; return; }
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 800x1200x24 -nolisten tcp 2>"$out/xvfb.log")
  local display
  read -r -t 10 display <&3 || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
  local xvfb=$!
  printf 'x\n' >"$out/home-file"
  local program
  program=$(realpath "$lanehop")
  local how
  for how in unset file; do
    local here=$out/cwd-$how
    mkdir -p "$here"
    local env=(env -u XDG_DATA_HOME)
    if [[ $how == unset ]]; then env+=(-u HOME); else env+=(HOME="$out/home-file"); fi
    env+=(DISPLAY=":$display" SDL_VIDEODRIVER=x11)
    (cd "$here" && timeout 30 "${env[@]}" "$program" --frames 30 >"$here.out" 2>"$here.err")
    local status=$?
    [[ $status -eq 1 ]] || fail "HOME $how: exit $status, not 1: $(cat "$here.err")"
    [[ $(wc -l <"$here.err") -eq 1 ]] || fail "HOME $how: one line, not: $(cat "$here.err")"
    grep -q "no folder for the saved game.*--data-dir" "$here.err" || fail "HOME $how: $(cat "$here.err")"
    [[ -z $(ls -A "$here") ]] || fail "HOME $how: saved in the folder it started in: $(ls -A "$here")"
  done

  # A window beside a headless game on one folder: the window does not open.
  local dir=$out/window-beside
  mkdir -p "$dir"
  "$lanehop" --headless --autoplay --frames 100000000 --data-dir "$dir" >/dev/null 2>&1 &
  local headless=$!
  for _ in $(seq 600); do [[ -s $dir/save.txt ]] && break; sleep 0.1; done
  timeout 30 env DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$lanehop" --frames 30 --data-dir "$dir" >"$dir.out" 2>"$dir.err"
  local status=$?
  kill -TERM "$headless"
  wait "$headless"
  [[ $status -eq 1 ]] || fail "window beside: exit $status, not 1: $(cat "$dir.err")"
  [[ $(wc -l <"$dir.err") -eq 1 ]] && grep -q "another lanehop is playing" "$dir.err" || fail "window beside: $(cat "$dir.err")"
  kill "$xvfb"
}

for c in case_damaged_copy_is_the_original case_most_coins_are_read case_symlink_is_written_through \
  case_session_file_carries_on case_one_game_a_folder case_orphaned_temporaries_go case_replay_keeps_the_save_aside \
  case_window_without_a_save_folder; do
  "$c"
done
echo "save faults test passed"
