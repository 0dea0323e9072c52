#!/usr/bin/env bash
# A nearly full disk: the save must win over every other file. A small
# tmpfs holds the data folder and the cache folder both (the worst case):
#   - with about 600 KB left (room for one crash picture, then none), a run
#     of rides;
#   - with one 4 KB block left, where the last ride's replay, written before
#     the save, takes the last block: the save deletes what can be made
#     again and lands all the same;
# after each the save on the disk must hold the coins the run ended with.
# Usage: full_disk_test.sh LANEHOP OUT_DIR   (skipped, exit 77, where no
# tmpfs can be mounted)
set -uo pipefail
# The tmpfs is mounted in a mount namespace of the script's own where one
# can be made: nobody else sees it, and it goes with the script's last
# process, however the script ends (a test killed at its timeout runs no
# trap), so no build folder is ever left with a disk mounted inside it.
if [[ -z ${LANEHOP_OWN_MOUNTS:-} ]] && unshare --mount --propagation private true 2>/dev/null; then
  LANEHOP_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
source "$(dirname "$0")/script_start.sh"
mkdir -p "$out/disk"
mount -t tmpfs -o size=3m tmpfs "$out/disk" 2>/dev/null || { echo "cannot mount a tmpfs here: skipped"; exit 77; }
trap 'umount "$out/disk"' EXIT
export XDG_CACHE_HOME="$out/disk/cache"

# run NAME FRAMES: an autoplay run on the disk's data folder; its coins must
# be those of the save it leaves.
run() {
  "$lanehop" --headless --autoplay --frames "$2" --data-dir "$out/disk/data" >"$out/$1.json" 2>"$out/$1.err" ||
    fail "$1: the run exited $?: $(tail -3 "$out/$1.err")"
  coins=$(sed -nE 's/.*"coins":([0-9]+).*/\1/p' "$out/$1.json")
  [[ -n $coins && $coins -ne $3 ]] || fail "$1: the run earned nothing to save: $(cat "$out/$1.json")"
  grep -qx "KEY_MONEY = $coins" "$out/disk/data/save.txt" ||
    fail "$1: the save lost coins: the run ended with $coins, the disk holds $(grep KEY_MONEY "$out/disk/data/save.txt")"
  [[ $(grep -c "save.txt" "$out/$1.err") -le 1 ]] || fail "$1: a failing save said so more than once: $(grep save.txt "$out/$1.err")"
}

# Leave about 600 KB: room for one crash picture, then none.
dd if=/dev/zero of="$out/disk/filler" bs=1k count=$((3 * 1024 - 600)) status=none
run some-room 30000 1000
echo "some room: $coins coins saved; $(grep -c 'not writing' "$out/some-room.err") crash pictures skipped"

# One block left, the save already there: the first ride's replay takes it.
# (The cache goes elsewhere now: Mesa maps its shader cache's index there,
# and touching it on a disk with no room at all is a SIGBUS in Mesa.)
rm -rf "$out/disk/filler" "$out/disk/data" "$out/disk/cache"
export XDG_CACHE_HOME="$out/cache"
mkdir -p "$out/disk/data"
printf 'DEFAULT = false\nKEY_MONEY = 500\nKEY_UNLOCK_0 = true\n' >"$out/disk/data/save.txt"
dd if=/dev/zero of="$out/disk/gap" bs=4k count=1 status=none
dd if=/dev/zero of="$out/disk/filler" bs=4k status=none 2>/dev/null
rm "$out/disk/gap"
run last-block 14000 500
grep -q "deleted .*last-ride.txt" "$out/last-block.err" || fail "last block: the save made no room: $(cat "$out/last-block.err")"
echo "full disk test passed: $coins coins saved with one block free"
