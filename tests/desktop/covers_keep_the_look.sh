#!/usr/bin/env bash
# Drawing only what covers leave showing keeps the look: the same headless
# session drawn as it is and with every quad drawn whole
# (LANEHOP_DRAW_EVERY_QUAD=1) gives the same pictures (identical, or at
# least 50 dB PSNR where the rounding of the cut parts' texture corners
# differs), the ride's frames cut quads and draw fewer pixels.
# Usage: covers_keep_the_look.sh LANEHOP OUT_DIR
set -euo pipefail
source "$(dirname "$0")/script_start.sh"
command -v compare >/dev/null || { echo "needs ImageMagick's compare"; exit 77; }
export SDL_VIDEODRIVER=offscreen

frames=(60 170 210 250)  # a home screen frame, the ride
printf 'lanehop-replay 1\n100 began 0 320 180\n101 ended 0 320 180\n251 end\n' >"$out/session.txt"
run() {
  local name=$1
  shift
  local shots=()
  for f in "${frames[@]}"; do shots+=(--screenshot "$f:$out/$name-$f.png"); done
  env "$@" "$lanehop" --headless --input "$out/session.txt" --stats-log "$out/$name.log" "${shots[@]}" \
    >"$out/$name.out" 2>&1 || fail "the $name run exited with $?: $(tail -3 "$out/$name.out")"
}
run cut LANEHOP_DRAW_EVERY_QUAD=0
run whole LANEHOP_DRAW_EVERY_QUAD=1

for f in "${frames[@]}"; do
  psnr=$(compare -metric PSNR "$out/cut-$f.png" "$out/whole-$f.png" null: 2>&1 || true)
  [[ $psnr == inf || $psnr == 0 ]] || awk -v p="$psnr" 'BEGIN { exit !(p + 0 >= 50) }' ||
    fail "frame $f drawn with cuts is $psnr dB from the frame drawn whole (cut-$f.png, whole-$f.png in $out)"
done
# columns: 1 frame, 5 drawn, 10 blended_screens, 11 opaque_screens, 13 cut
pixels() { awk -v f="$2" '!/^#/ && $1 == f && $5 == 1 { print $10 + $11 }' "$out/$1.log"; }
for f in 170 210 250; do
  cut=$(awk -v f="$f" '!/^#/ && $1 == f { print $13 }' "$out/cut.log")
  [[ ${cut:-0} -gt 0 ]] || fail "frame $f of the ride cut no quad: $(grep "^$f " "$out/cut.log")"
  awk -v a="$(pixels cut "$f")" -v b="$(pixels whole "$f")" 'BEGIN { exit !(a < b) }' ||
    fail "frame $f drew $(pixels cut "$f") screens with cuts, $(pixels whole "$f") whole"
done
echo "covers keep the look: frames ${frames[*]} as drawn whole, the ride's with fewer pixels"
