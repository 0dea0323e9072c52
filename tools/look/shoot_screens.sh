#!/usr/bin/env bash
# Takes a headless screenshot of every screen of the game (home, its settings
# page and slide, locked vehicles, shop, ride in each street ambience, results
# with its share and settings pages) into one folder, full size, plus a
# contact sheet of them at quarter size.
# Usage: tools/look/shoot_screens.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

tap() { echo "$1 began 0 $2 $3"; echo "$(($1 + 1)) ended 0 $2 $3"; }

# run NAME FRAMES SHOT... : plays $work/NAME.txt headless and keeps the shots.
run() {
    local name=$1 frames=$2; shift 2
    local args=()
    for shot in "$@"; do args+=(--screenshot "${shot%%:*}:$out/${shot#*:}.png"); done
    "$build/lanehop" --headless --input "$work/$name.txt" --frames "$frames" \
        --data-dir "$work/data-$name" "${args[@]}" >/dev/null 2>&1
}

saved() {
    echo "lanehop-replay 1"
    echo "save KEY_MONEY = 12345"
    echo "save KEY_BEST = 150"
    echo "save DEFAULT = false"
    for v in 1 2 3 4 5; do echo "save KEY_UNLOCK_$v = true"; done
}

# Home: the page, the settings slide (its elastic overshoot), the settings
# page, then the carousel stepped onto wide locked vehicles.
{ saved; tap 100 83 45; tap 300 563 45
  for f in 400 420 440 460 480 500 560 580 600 620; do tap $f 550 340; done; } >"$work/home.txt"
run home 700 90:home 104:home_slide 200:home_settings 540:home_locked6 690:home_locked10

# Shop: opened from home with 12,345 coins, then its settings page.
{ saved; tap 100 557 45; tap 260 83 45; } >"$work/shop.txt"
run shop 400 240:shop 380:shop_settings

# Shop on a locked vehicle with its price.
{ saved; tap 100 557 45; echo "200 began 0 400 600"; echo "210 moved 0 200 600"; echo "211 ended 0 200 600"
  for f in 230 260 280 300 320 340; do echo "$f began 0 400 600"; echo "$((f + 10)) moved 0 200 600"; echo "$((f + 11)) ended 0 200 600"; done; } >"$work/shop2.txt"
run shop2 420 400:shop_locked

# A ride in each street ambience, the bot playing; the first ride's results.
for state in 0 1 2 3 4; do
    mkdir -p "$work/data-ride$state"
    { saved; echo "save KEY_STATE = $state"; } | sed -n 's/^save //p' >"$work/data-ride$state/save.txt"
    "$build/lanehop" --headless --autoplay --frames 2400 --data-dir "$work/data-ride$state" --screenshot "700:$out/ride${state}_a.png" \
        --screenshot "2300:$out/ride${state}_b.png" >/dev/null 2>&1 || true
done

# Rain: the bot's fourth ride from ambience 1 is a rainy one (the game's
# random draws are the same in every fresh run).
mkdir -p "$work/data-rain"
{ saved; echo "save KEY_STATE = 1"; } | sed -n 's/^save //p' >"$work/data-rain/save.txt"
"$build/lanehop" --headless --autoplay --frames 27100 --data-dir "$work/data-rain" \
    --screenshot "27000:$out/ride_rain.png" >/dev/null 2>&1 || true

# Results: a ride without input ends at the first obstacle; then the share
# page and the settings page.
{ saved; tap 100 320 180; tap 700 399 45; tap 800 563 45; tap 900 83 45; } >"$work/results.txt"
run results 1000 660:results 760:results_share 960:results_settings

montage "$out"/*.png -tile 8x -geometry 160x284+2+2 "$out/contact.png" 2>/dev/null || true
