#!/usr/bin/env bash
# `lanehop --headless --input RIDE --video FILE`: a short ride (the player
# starts it and lets it crash) made into an MP4 that FFmpeg's own ffprobe
# reads as H.264 and AAC, one frame per ride frame at 60 a second, at the
# asked size, with sound that is not silence. A video that cannot be made
# gives one line and leaves no file behind.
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

"$lanehop" --headless --input "$ride" --video "$out/small.mp4" --video-size 320x568 >/dev/null 2>"$out/small.err" ||
  fail "the small video exited $?: $(cat "$out/small.err")"
check "$out/small.mp4" 320 568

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
"$lanehop" --video "$out/x.mp4" 2>"$out/novideo.err"
[[ $? -eq 2 ]] && grep -q "use --help" "$out/novideo.err" || fail "--video without --headless --input should be refused"
echo "ok"
