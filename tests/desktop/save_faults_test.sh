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

for c in case_damaged_copy_is_the_original case_most_coins_are_read case_symlink_is_written_through \
  case_session_file_carries_on; do
  "$c"
done
echo "save faults test passed"
