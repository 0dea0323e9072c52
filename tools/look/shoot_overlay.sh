#!/usr/bin/env bash
# Takes headless screenshots of what the desktop's services draw over the
# game: the board of best rides (full, with a seven-digit score and the
# piggy bank's two-line name, and empty), a notice after SHARE SCREENSHOT,
# the video's progress bar over the share page, and a watched ride under
# its "REPLAY" mark, and the results screen's feedback form with no server
# (it says where to write).
# Usage: tools/look/shoot_overlay.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Sharing saves into the data folder when these are not set up.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

tap() { echo "$1 began 0 $2 $3"; echo "$(($1 + 1)) ended 0 $2 $3"; }

# run NAME FRAMES SHOT... : plays $work/NAME.txt headless in $work/data-NAME.
run() {
    local name=$1 frames=$2; shift 2
    local args=()
    for shot in "$@"; do args+=(--screenshot "${shot%%:*}:$out/${shot#*:}.png"); done
    "$build/lanehop" --headless --input "$work/$name.txt" --frames "$frames" \
        --data-dir "$work/data-$name" "${args[@]}" >/dev/null 2>&1 || true
}

saved() {
    echo "lanehop-replay 1"
    echo "save KEY_MONEY = 12345"
    echo "save KEY_BEST = 0"
    echo "save DEFAULT = false"
}

# Nine rides already on the board, the widest names and scores among them;
# the ride played here (the first obstacle ends it) is the tenth, with its
# replay, so its row has WATCH.
mkdir -p "$work/data-board"
{
    echo "lanehop-best-rides 1"
    echo "1234567 2026-12-24T07:55:00Z 12 -"
    echo "99999 2026-12-23T19:02:11Z 6 -"
    echo "4321 2026-12-22T10:00:00Z 1 -"
    echo "880 2026-12-21T10:00:00Z 9 -"
    echo "150 2026-12-20T10:00:00Z 11 -"
    echo "98 2026-12-19T10:00:00Z 7 -"
    echo "42 2026-12-18T10:00:00Z 2 -"
    echo "12 2026-12-17T10:00:00Z 5 -"
    echo "2 2026-12-16T10:00:00Z 0 -"
} >"$work/data-board/best-rides.txt"
# Results at 660; the trophy at (231.5, 45) opens the board; WATCH on the
# last row plays the ride under the REPLAY mark.
{ saved; tap 100 320 180; tap 700 231 45; } >"$work/board.txt"
run board 800 790:board

{ saved; tap 100 320 180; tap 700 231 45; tap 760 528 517; } >"$work/watch.txt"
run watch 1000 880:replay_mark

# An empty board, from the home screen's trophy (800, 45) -> screen (320, 45).
{ saved; tap 100 320 45; } >"$work/board_empty.txt"
run board_empty 200 190:board_empty

# The share page: SHARE SCREENSHOT (245, 250) gives a notice; SHARE VIDEO
# (245, 370) the progress bar.
{ saved; tap 100 320 180; tap 700 399 45; tap 800 245 250; } >"$work/notice.txt"
# The picture is written off the main thread, in real time, while the
# frames run on: the notice comes some frames after the tap (a drawn frame
# takes long enough).
run notice 1100 805:notice_wait 900:notice 1000:notice_late

{ saved; tap 100 320 180; tap 700 399 45; tap 800 245 370; } >"$work/progress.txt"
run progress 1200 830:progress 1190:progress_late

# The results screen's settings button (83, 45) opens its settings page;
# its FEEDBACK (245, 400) the form.
{ saved; tap 100 320 180; tap 700 83 45; tap 800 245 400; } >"$work/feedback.txt"
run feedback 900 880:feedback_nowhere
