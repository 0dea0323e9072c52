#!/usr/bin/env bash
# A nearly full disk: the save must win over the crash picture. A small
# tmpfs holds the data folder and the cache folder both (the worst case),
# with little room left; after a run of rides the save on the disk must
# hold the coins the run ended with.
# Usage: full_disk_test.sh LANEHOP OUT_DIR   (skipped, exit 77, where no
# tmpfs can be mounted)
set -uo pipefail
source "$(dirname "$0")/script_start.sh"
mkdir -p "$out/disk"
mount -t tmpfs -o size=3m tmpfs "$out/disk" 2>/dev/null || { echo "cannot mount a tmpfs here: skipped"; exit 77; }
trap 'umount "$out/disk"' EXIT

# Leave about 600 KB: room for one crash picture, then none.
dd if=/dev/zero of="$out/disk/filler" bs=1k count=$((3 * 1024 - 600)) status=none
export XDG_CACHE_HOME="$out/disk/cache"
"$lanehop" --headless --autoplay --frames 30000 --data-dir "$out/disk/data" >"$out/run.json" 2>"$out/run.err" ||
  fail "the run exited $?: $(tail -3 "$out/run.err")"
coins=$(sed -nE 's/.*"coins":([0-9]+).*/\1/p' "$out/run.json")
[[ -n $coins && $coins -ne 1000 ]] || fail "the run earned nothing to save: $(cat "$out/run.json")"
grep -qx "KEY_MONEY = $coins" "$out/disk/data/save.txt" ||
  fail "the save lost coins: the run ended with $coins, the disk holds $(grep KEY_MONEY "$out/disk/data/save.txt")"
[[ $(grep -c "save.txt" "$out/run.err") -le 1 ]] || fail "a failing save said so more than once: $(grep save.txt "$out/run.err")"
echo "full disk test passed: $coins coins saved; $(grep -c 'not writing' "$out/run.err") crash pictures skipped"
