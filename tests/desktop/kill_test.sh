#!/usr/bin/env bash
# Kills the game at every rename and every fsync of a run that buys vehicles
# (strace's fault injection), and checks the save each kill leaves: every
# line is whole, a vehicle's unlock and its price's deduction are never seen
# apart, no key is lost from one kill point to the next, a first start
# killed anywhere still ends with the starting coins, the board of best
# rides is never ahead of the saved best, and the next start leaves no
# replay that no ride on the board names.
# Usage: kill_test.sh LANEHOP OUT_DIR   (skipped, exit 77, without strace)
set -uo pipefail
source "$(dirname "$0")/script_start.sh"
# No cache folder can be made (a file is in its place): the crash picture
# (a file that may be lost, never renamed nor synced) is neither written nor
# read back, which was a third of each run, and Mesa's shader cache stays
# off: its renames, fewer as the cache shared by the runs fills, shifted the
# kill points from one run to the next. The saves are the same.
: >"$out/no-cache"
export XDG_CACHE_HOME="$out/no-cache"
command -v strace >/dev/null || { echo "no strace: skipped"; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
# The sanitizers add nothing to what a kill leaves on the disk, and make
# each of the hundred runs several times slower: the plain build runs it.
# (GCC links AddressSanitizer's runtime as a library, clang into the program.)
if ldd "$lanehop" | grep -q libasan || grep -qa __asan_init "$lanehop"; then echo "a sanitizer build: skipped (the plain build runs it)"; exit 77; fi

frames=45000  # two shop visits, each buying the next vehicle
seed() { mkdir -p "$1" && printf 'DEFAULT = false\nKEY_MONEY = 100000\nKEY_UNLOCK_0 = true\n' >"$1/save.txt"; }
run() { "$lanehop" --headless --autoplay --frames "$frames" --data-dir "$1" >/dev/null 2>"$1.err"; }

# How many renames and fsyncs the whole run makes.
seed "$out/count"
strace -f -qq -o "$out/count.trace" -e trace=rename,fsync "$lanehop" --headless --autoplay --frames "$frames" \
  --data-dir "$out/count" >/dev/null 2>&1 || fail "the run under strace failed"
renames=$(grep -c 'rename(' "$out/count.trace")
fsyncs=$(grep -c 'fsync(' "$out/count.trace")
grep -q '^KEY_UNLOCK_2 = true$' "$out/count/save.txt" || fail "the run bought too little to test: $(cat "$out/count/save.txt")"

# kill_at SYSCALL N: a fresh copy of the seeded save, killed at that call.
kill_at() {
  local dir="$out/$1-$2"
  # (A seed that cannot be written, the disk full, say, is not a torn save.)
  seed "$dir" || { echo "$dir: the seeded save could not be written" >>"$out/faults"; return; }
  # (In a subshell, so the shell's "Killed" line stays out of the log.)
  (strace -f -qq -o /dev/null -e trace="$1" -e inject="$1":signal=KILL:when="$2" \
    "$lanehop" --headless --autoplay --frames "$frames" --data-dir "$dir" >/dev/null 2>"$dir.err") 2>/dev/null
  # What the next start reads: every line a good "key = value" (the store's
  # own rule), never a torn file.
  if grep -qvE '^[!-<>-~]+ = (true|false|-?[0-9]+)$' "$dir/save.txt" 2>/dev/null || [[ ! -s $dir/save.txt ]]; then
    echo "$dir: a torn or missing save: $(cat "$dir/save.txt" 2>&1); the game said: $(grep -v '^D/' "$dir.err" | tail -5)" >>"$out/faults"
  fi
  # A new best reaches the save before the board: the board's top score is
  # never ahead of the saved best.
  local best top
  best=$(sed -n 's/^KEY_BEST = //p' "$dir/save.txt" 2>/dev/null)
  top=$(sed -n '2s/ .*//p' "$dir/best-rides.txt" 2>/dev/null)
  if [[ -n $top && $top -gt ${best:-0} ]]; then
    echo "$dir: the board's best $top is ahead of the save's ${best:-0}" >>"$out/faults"
  fi
  # The next start removes the replay of a best whose board a kill cut off.
  if [[ $1 == rename ]]; then
    "$lanehop" --headless --frames 1 --data-dir "$dir" >/dev/null 2>&1
    local replay
    for replay in "$dir"/best-ride-*.txt; do
      [[ -e $replay ]] || continue
      grep -qF " $(basename "$replay")" "$dir/best-rides.txt" 2>/dev/null ||
        echo "$dir: $(basename "$replay") is named by no ride on the board" >>"$out/faults"
    done
  fi
}
export -f kill_at seed
export lanehop out frames
{ seq "$renames" | sed 's/^/rename /'; seq "$fsyncs" | sed 's/^/fsync /'; } |
  xargs -P "$(nproc)" -L 1 bash -c 'kill_at "$0" "$1" 2>/dev/null'
[[ ! -s "$out/faults" ]] || fail "$(cat "$out/faults")"

money() { sed -n 's/^KEY_MONEY = //p' "$1"; }
unlocked() { grep -E '^KEY_UNLOCK_[0-9]+ = true$' "$1" | sort; }
keys() { sed 's/ = .*//' "$1" | sort; }

# Consecutive kill points see consecutive states of the save.
for syscall in rename fsync; do
  count=$([[ $syscall == rename ]] && echo "$renames" || echo "$fsyncs")
  previous=""
  for n in $(seq "$count"); do
    save="$out/$syscall-$n/save.txt"
    [[ -f $save ]] || fail "$syscall $n: no save left"
    if [[ -n $previous ]]; then
      lost=$(comm -23 <(keys "$previous") <(keys "$save"))
      [[ -z $lost ]] || fail "$syscall $n: keys lost since the kill before: $lost"
      bought=$(comm -13 <(unlocked "$previous") <(unlocked "$save"))
      spent=$(( $(money "$previous") - $(money "$save") ))
      if [[ -n $bought && $spent -le 0 ]]; then fail "$syscall $n: $bought unlocked without its price"; fi
      if [[ -z $bought && $spent -gt 0 ]]; then fail "$syscall $n: $spent coins spent and nothing unlocked"; fi
    fi
    previous=$save
  done
done

# A first start killed at its first saves: the next start has the coins.
for syscall in rename fsync; do
  for n in 1 2 3; do
    dir="$out/first-$syscall-$n"
    mkdir -p "$dir"
    (strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
      "$lanehop" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1) 2>/dev/null
    "$lanehop" --headless --frames 1 --data-dir "$dir" >"$dir.json" 2>/dev/null
    grep -q '"coins":1000,' "$dir.json" || fail "first start killed at $syscall $n: $(cat "$dir.json")"
  done 2>/dev/null
done
echo "kill test passed: $renames renames, $fsyncs fsyncs"
