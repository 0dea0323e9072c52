#!/usr/bin/env bash
# `lanehop --headless --input RIDE --video FILE`: a short ride (the player
# starts it and lets it crash) made into an MP4 that FFmpeg's own ffprobe
# reads as H.264 and AAC, one frame per ride frame at 60 a second, at the
# asked size, tagged BT.709 in limited range, with sound that is not
# silence; a frame of it, decoded, is the game's own screenshot of that
# frame but for the encoding's loss. A video that cannot be made
# gives one line and leaves no file behind -- whatever stops it, and
# whatever the target is.
# Usage: video_export.sh LANEHOP OUT_DIR
set -uo pipefail
source "$(dirname "$0")/script_start.sh"
command -v ffprobe >/dev/null || { echo "no ffprobe: skipped"; exit 77; }

# The ride: play is tapped, nothing else; the first obstacle ends it.
printf 'lanehop-replay 1\n70 began 0 320 180\n71 ended 0 320 180\n' >"$out/session.txt"
"$lanehop" --headless --input "$out/session.txt" --frames 900 --data-dir "$out/data" >/dev/null 2>"$out/session.err" ||
  fail "the session exited $?: $(cat "$out/session.err")"
ride=$out/data/last-ride.txt
[[ -s $ride ]] || fail "the ride left no replay"
frames=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$ride")
[[ $frames -gt 60 && $frames -lt 900 ]] || fail "the ride's replay should end with the ride: '$frames'"

# frame_count width height: checks one video.
check() {
  local video=$1 width=$2 height=$3
  [[ -s $video && ! -e $video.part ]] || fail "$video: not made, or its partial file was left"
  local v a
  v=$(ffprobe -v error -select_streams v:0 -count_frames \
        -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$video")
  [[ $v == "h264,$width,$height,60/1,$frames" ]] || fail "$video: video stream '$v', expected h264,$width,$height,60/1,$frames"
  local colour
  colour=$(ffprobe -v error -select_streams v:0 \
        -show_entries stream=color_range,color_space,color_transfer,color_primaries -of csv=p=0 "$video")
  [[ $colour == "tv,bt709,bt709,bt709" ]] || fail "$video: colour tags '$colour', expected tv,bt709,bt709,bt709"
  a=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 "$video")
  [[ $a == "aac,48000,2" ]] || fail "$video: sound stream '$a'"
  local duration
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video")
  awk -v d="$duration" -v f="$frames" 'BEGIN { exit !(d >= f / 60 - 0.05 && d <= f / 60 + 0.1) }' ||
    fail "$video: $duration s long, expected $frames / 60"
  local loudest
  loudest=$(ffmpeg -hide_banner -nostats -i "$video" -vn -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \(-*[0-9.]*\) dB/\1/p')
  awk -v l="$loudest" 'BEGIN { exit !(l != "" && l > -30) }' || fail "$video: the sound is silent (loudest $loudest dB)"
}

"$lanehop" --headless --input "$ride" --video "$out/ride.mp4" >"$out/video.out" 2>"$out/video.err" ||
  fail "the video command exited $?: $(cat "$out/video.err")"
grep -q "^progress $frames $frames$" "$out/video.out" || fail "no last progress line: $(tail -2 "$out/video.out")"
check "$out/ride.mp4" 640 1136

# The video's frame N-1 is what the screen showed after frame N. Decoded
# with the matrix the stream names, it is the screenshot to 31 dB (about 32
# to 34 on these frames; a picture converted with BT.601's matrix under
# BT.709's tag comes to 29 or 30, the frame before or after to 21).
for shot in $((frames / 2)) $((frames - 10)); do
  "$lanehop" --headless --input "$ride" --screenshot "$shot:$out/shot-$shot.png" >/dev/null 2>"$out/shot.err" ||
    fail "the screenshot of frame $shot: $(cat "$out/shot.err")"
  ffmpeg -v error -y -i "$out/ride.mp4" -vf "select=eq(n\,$((shot - 1))),scale=flags=accurate_rnd+full_chroma_int,format=rgb24" \
    -frames:v 1 "$out/frame-$shot.png" || fail "cannot decode frame $shot of the video"
  psnr=$(ffmpeg -hide_banner -nostats -i "$out/frame-$shot.png" -i "$out/shot-$shot.png" -lavfi psnr -f null - 2>&1 |
    sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p')
  awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 >= 31) }' ||
    fail "frame $shot of the video is not the screenshot of it: PSNR '$psnr' dB, expected 31 or more"
done

"$lanehop" --headless --input "$ride" --video "$out/small.mp4" --video-size 320x568 >/dev/null 2>"$out/small.err" ||
  fail "the small video exited $?: $(cat "$out/small.err")"
check "$out/small.mp4" 320 568

# A video bigger than the design draws from the sharp package beside the
# package (its pictures baked finer), where there is one; one the design's
# size does not. (The build makes the sharp package beside the one the
# tests name in LANEHOP_ASSETS.)
"$lanehop" --headless --input "$ride" --frames 20 --video "$out/big.mp4" --video-size 1080x1920 >/dev/null 2>"$out/big.err" ||
  fail "the 1080x1920 video exited $?: $(cat "$out/big.err")"
if [[ -n ${LANEHOP_ASSETS:-} ]]; then
  grep -q "draws the pictures of .*-sharp" "$out/big.err" || fail "the 1080x1920 video did not draw the sharp pictures: $(cat "$out/big.err")"
fi
! grep -q "sharp" "$out/video.err" || fail "the design-sized video drew the sharp pictures: $(cat "$out/video.err")"

# Cannot be made: one line, exit 1, nothing left.
mkdir -p "$out/locked" && chmod a-w "$out/locked"
if [[ $(id -u) -ne 0 ]]; then
  "$lanehop" --headless --input "$ride" --video "$out/locked/ride.mp4" >/dev/null 2>"$out/locked.err"
  [[ $? -eq 1 ]] || fail "an unwritable folder should exit 1"
  [[ -z $(ls -A "$out/locked") ]] || fail "an unwritable folder got a file"
fi
"$lanehop" --headless --input "$ride" --video "$out/missing/ride.mp4" >/dev/null 2>"$out/missing.err"
[[ $? -eq 1 ]] || fail "a missing folder should exit 1"
[[ $(grep -vc '^D/' "$out/missing.err") -eq 1 ]] && grep -q "^lanehop: no video: cannot write $out/missing/ride.mp4" "$out/missing.err" ||
  fail "a missing folder: one line naming the file, not: $(cat "$out/missing.err")"
# Bad targets, each refused in one line before anything is encoded (no
# progress line), the target as it was: a folder, a device, a pipe, the
# --input replay itself under another name (./, a hard link, a symlink).
mkdir -p "$out/a-folder"
mkfifo "$out/a-pipe"
cp "$ride" "$out/input.txt"
ln "$out/input.txt" "$out/input-hard.txt"
ln -s "$out/input.txt" "$out/input-link.txt"
# A device of our own (as /dev/full is) where one can be made; /dev/null,
# which only root could replace, elsewhere.
device=/dev/null
mknod "$out/a-device" c 1 7 2>/dev/null && device=$out/a-device
while read -r status target says; do
  before=$(ls -ld "$target" 2>/dev/null)
  (cd "$out" && timeout 60 "$lanehop" --headless --input input.txt --video "$target" >"$out/bad.out" 2>"$out/bad.err")
  got=$?
  [[ $got -eq $status ]] || fail "--video $target: exit $got, not $status: $(cat "$out/bad.err")"
  [[ $(grep -vc '^D/' "$out/bad.err") -eq 1 ]] && grep -qF -- "$says" "$out/bad.err" ||
    fail "--video $target: one line saying '$says', not: $(cat "$out/bad.err")"
  ! grep -q '^progress' "$out/bad.out" || fail "--video $target: refused only after encoding"
  [[ $(ls -ld "$target" 2>/dev/null) == "$before" ]] || fail "--video $target: it was changed: $(ls -ld "$target")"
  cmp -s "$ride" "$out/input.txt" || fail "--video $target: the replay was written over"
done <<TABLE
1 $out/a-folder is a folder
1 $out/a-pipe is not a regular file
1 $device is not a regular file
2 ./input.txt would overwrite the --input file
2 $out/input-hard.txt would overwrite the --input file
2 $out/input-link.txt would overwrite the --input file
TABLE
[[ -c $device ]] || fail "the device $device was replaced by a file"

# A replay of no frames makes no video, above all not over a file.
printf 'lanehop-replay 1\n0 end\n' >"$out/empty.txt"
printf 'an older video\n' >"$out/older.mp4"
"$lanehop" --headless --input "$out/empty.txt" --video "$out/older.mp4" >/dev/null 2>"$out/empty.err"
[[ $? -eq 1 ]] && grep -q "^lanehop: no video: the replay has no frames" "$out/empty.err" ||
  fail "a 0-frame replay: $(cat "$out/empty.err")"
[[ $(cat "$out/older.mp4") == "an older video" ]] || fail "a 0-frame replay replaced the file"

# A symlink planted at the partial name is not followed: its target stays.
printf 'the player\x27s\n' >"$out/victim"
ln -s "$out/victim" "$out/planted.mp4.part"
"$lanehop" --headless --input "$ride" --video "$out/planted.mp4" --video-size 320x568 >/dev/null 2>"$out/planted.err" ||
  fail "the video beside a planted link exited $?: $(cat "$out/planted.err")"
[[ $(cat "$out/victim") == "the player's" ]] || fail "the video was written through the planted link"
check "$out/planted.mp4" 320 568

# --video-size is bounded: 2160 a side, in one line.
for size in 2162x1136 640x4096 4096x4096; do
  "$lanehop" --headless --input "$ride" --video "$out/big.mp4" --video-size "$size" >/dev/null 2>"$out/big.err"
  [[ $? -eq 2 && $(wc -l <"$out/big.err") -eq 1 ]] && grep -q "use --help" "$out/big.err" ||
    fail "--video-size $size: $(cat "$out/big.err")"
done

# Stopped before its end (SIGTERM, SIGINT): the signal's status, one line,
# no video, no partial file, and nothing left in $TMPDIR.
mkdir -p "$out/tmp"
for signal in TERM INT; do
  video="$out/stopped-$signal.mp4"
  TMPDIR="$out/tmp" "$lanehop" --headless --input "$ride" --video "$video" >"$out/stopped.out" 2>"$out/stopped.err" &
  pid=$!
  for _ in $(seq 600); do grep -qs '^progress' "$out/stopped.out" && break; sleep 0.05; done
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [[ $status -eq $((128 + $(kill -l $signal))) ]] || fail "SIG$signal: exit $status: $(cat "$out/stopped.err")"
  grep -q "^lanehop: no video: stopped by" "$out/stopped.err" || fail "SIG$signal: $(cat "$out/stopped.err")"
  [[ ! -e $video && ! -e $video.part ]] || fail "SIG$signal: a video was left: $(ls -l "$out" | grep stopped)"
  [[ -z $(ls -A "$out/tmp") ]] || fail "SIG$signal: left in TMPDIR: $(ls -A "$out/tmp")"
done

"$lanehop" --video "$out/x.mp4" 2>"$out/novideo.err"
[[ $? -eq 2 ]] && grep -q "use --help" "$out/novideo.err" || fail "--video without --headless --input should be refused"
echo "ok"
