#!/usr/bin/env bash
# The lanehop command against bad folders, bad files and signals: each gets
# one clear line and its exit status, and the save survives.
# Usage: bad_input_smoke.sh LANEHOP OUT_DIR
set -uo pipefail
source "$(dirname "$0")/script_start.sh"
export XDG_CACHE_HOME="$out/cache"

# expect STATUS WHAT SAYS -- COMMAND...: the command exits STATUS with one
# line on stderr that holds SAYS.
expect() {
  local status=$1 what=$2 says=$3
  shift 4
  "$@" >"$out/last.out" 2>"$out/last.err"
  local got=$?
  [[ $got -eq $status ]] || fail "$what: exit $got, not $status: $(cat "$out/last.err")"
  [[ $(wc -l <"$out/last.err") -eq 1 ]] || fail "$what: one line on stderr, not: $(cat "$out/last.err")"
  grep -qF -- "$says" "$out/last.err" || fail "$what: '$says' not in: $(cat "$out/last.err")"
}

printf 'KEY_MONEY = 5\n' >"$out/a-file"
expect 2 "--data-dir a file" "is not a folder" -- "$lanehop" --headless --frames 5 --data-dir "$out/a-file"
[[ $(cat "$out/a-file") == "KEY_MONEY = 5" ]] || fail "--data-dir a file: the file was changed"
expect 2 "--data-dir under a file" "cannot make the --data-dir folder" -- "$lanehop" --headless --frames 5 --data-dir "$out/a-file/data"
# Names longer than a file system takes, paths beyond the system's limit.
long_name=$(printf 'n%.0s' $(seq 256))
long_path=$out$(printf '/%s' $(for _ in $(seq 20); do printf 'd%.0s' $(seq 250); done))
expect 2 "--data-dir a 256-byte name" "has a name of 256 bytes" -- "$lanehop" --headless --frames 5 --data-dir "$out/$long_name"
expect 2 "--data-dir over 4096 bytes" "bytes long; the most" -- "$lanehop" --headless --frames 5 --data-dir "$long_path"
[[ ! -e "$out/d$(printf 'd%.0s' $(seq 249))" ]] || fail "--data-dir over 4096 bytes: made folders"
mkdir -p "$out/empty"
expect 2 "--assets empty" "holds no pictures" -- "$lanehop" --headless --frames 5 --assets "$out/empty"
expect 2 "--assets missing" "no such folder" -- "$lanehop" --headless --frames 5 --assets "$out/missing"
[[ ! -e "$out/missing" ]] || fail "--assets missing: made the folder"

# An endless line is turned down at once, not read into memory.
expect 2 "--input /dev/zero" "/dev/zero:1: a line longer than" -- timeout 20 "$lanehop" --headless --input /dev/zero
printf 'lanehop-replay 1\n5 key \033]0;pwned\007\n' >"$out/escape.txt"
expect 2 "escape bytes" "unknown key '\\x1b]0;pwned\\x07'" -- "$lanehop" --headless --input "$out/escape.txt"

# A pipe in place of the save or the board never hangs the game: each is
# refused as not a plain file (and kept aside), and the run goes on.
for file in save.txt best-rides.txt; do
  data="$out/pipe-$file"
  mkdir -p "$data" && mkfifo "$data/$file"
  timeout 60 "$lanehop" --headless --frames 30 --data-dir "$data" >"$out/pipe.json" 2>"$out/pipe.err"
  status=$?
  [[ $status -ne 124 ]] || fail "a pipe as $file: the run hung"
  [[ $status -eq 0 ]] || fail "a pipe as $file: exit $status: $(cat "$out/pipe.err")"
  grep -q "not a plain file" "$out/pipe.err" || fail "a pipe as $file: not said: $(cat "$out/pipe.err")"
done

# A recording that cannot be written is a failure, not an empty success.
if [[ -w /dev/full ]]; then
  expect 1 "--record /dev/full" "cannot write the replay /dev/full" -- "$lanehop" --headless --frames 30 --record /dev/full
fi

# SIGTERM and SIGINT end a headless run after the frame it is in, with the
# summary printed, the save whole, and the shell's status (128 + signal).
for signal in TERM INT; do
  data="$out/signal-$signal"
  "$lanehop" --headless --autoplay --frames 100000000 --data-dir "$data" >"$out/signal.json" 2>"$out/signal.err" &
  pid=$!
  # The save is written once the stop handler is in place. A background job
  # of a script starts with SIGINT ignored, so a signal sent before that
  # moment would be lost: wait for the save however slow the machine is.
  for _ in $(seq 600); do [[ -s "$data/save.txt" ]] && break; sleep 0.1; done
  [[ -s "$data/save.txt" ]] || { kill -KILL "$pid"; fail "SIG$signal: the run wrote no save within 60 s"; }
  sleep 1
  kill -"$signal" "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "SIG$signal did not end the headless run within 30 s"
  fi
  wait "$pid"
  status=$?
  expected=$((128 + $(kill -l "$signal")))
  [[ $status -eq $expected ]] || fail "SIG$signal: exit $status, not $expected: $(cat "$out/signal.err")"
  coins=$(sed -nE 's/.*"coins":([0-9]+).*/\1/p' "$out/signal.json")
  [[ -n $coins ]] || fail "SIG$signal: no summary: $(cat "$out/signal.json")"
  grep -qx "KEY_MONEY = $coins" "$data/save.txt" || fail "SIG$signal: the save does not hold the $coins coins: $(cat "$data/save.txt")"
  ! grep -q damaged "$out/signal.err" || fail "SIG$signal: $(cat "$out/signal.err")"
done
echo "bad input smoke passed"
