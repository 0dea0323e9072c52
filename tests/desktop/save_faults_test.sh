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

for c in case_damaged_copy_is_the_original case_most_coins_are_read case_symlink_is_written_through \
  case_session_file_carries_on case_one_game_a_folder case_orphaned_temporaries_go; do
  "$c"
done
echo "save faults test passed"
