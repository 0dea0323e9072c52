#!/usr/bin/env bash
# The lanehop command in odd environments: every renderer SDL can be told to
# give, and a missing or unusable $TMPDIR. Each run works (or is refused in
# one line); a run without --data-dir never writes in the current folder,
# nor anywhere outside its own temporary folder.
# Usage: environment_test.sh LANEHOP OUT_DIR
set -uo pipefail
source "$(dirname "$0")/script_start.sh"
export XDG_CACHE_HOME="$out/cache"

# Renderers: SDL_RENDER_DRIVER names one, or GL cannot be loaded at all
# (then SDL's software renderer is what there is). The home screen is
# drawn, its full-screen picture and all.
while read -r name env; do
  shot="$out/renderer-$name.png"
  env $env "$lanehop" --headless --frames 60 --data-dir "$out/renderer-$name" --screenshot 60:"$shot" \
    >"$out/renderer.out" 2>"$out/renderer.err"
  status=$?
  [[ $status -eq 0 ]] || fail "renderer $name: exit $status: $(grep -v '^D/' "$out/renderer.err")"
  [[ -s $shot ]] || fail "renderer $name: no screenshot"
done <<'TABLE'
software SDL_RENDER_DRIVER=software
opengl SDL_RENDER_DRIVER=opengl
opengles2 SDL_RENDER_DRIVER=opengles2
opengles SDL_RENDER_DRIVER=opengles
unknown SDL_RENDER_DRIVER=no-such-renderer
no-gl SDL_VIDEO_GL_DRIVER=/no/libGL.so SDL_VIDEO_EGL_DRIVER=/no/libEGL.so
TABLE

# $TMPDIR: unset, empty, missing, a file, a folder that cannot be written.
printf 'not a folder\n' >"$out/a-file"
mkdir -p "$out/read-only" && chmod a-w "$out/read-only"
printf 'lanehop-replay 1\n70 began 0 320 180\n71 ended 0 320 180\n400 end\n' >"$out/ride.txt"
while read -r name value; do
  here="$out/cwd-$name"
  mkdir -p "$here"
  rm -rf "$out/cache"
  if [[ $name == unset ]]; then setting=(-u TMPDIR); else setting=("TMPDIR=$value"); fi
  # A headless replay without --data-dir: it rides, crashes and saves in a
  # folder of its own, never in the current one.
  (cd "$here" && env "${setting[@]}" "$lanehop" --headless --input "$out/ride.txt" >"$out/tmpdir.json" 2>"$out/tmpdir.err")
  status=$?
  [[ $status -eq 0 ]] || fail "TMPDIR $name: exit $status: $(grep -v '^D/' "$out/tmpdir.err")"
  grep -q '"rides":1' "$out/tmpdir.json" || fail "TMPDIR $name: the ride did not run: $(cat "$out/tmpdir.json")"
  [[ -z $(ls -A "$here") ]] || fail "TMPDIR $name: the run wrote in the current folder: $(ls -A "$here")"
  [[ ! -e $out/cache/lanehop ]] || fail "TMPDIR $name: the run wrote outside its folder: $(ls -A "$out/cache/lanehop")"
  [[ $name != missing || ! -e $value ]] || fail "TMPDIR $name: $value was made"
done <<TABLE
unset
empty
missing $out/no-such-folder
file $out/a-file
read-only $out/read-only
TABLE

# LANEHOP_SERVER: a bad one is said in one line and the game plays offline;
# a good one that nothing answers changes nothing of the run (the same
# rides, scores and coins as offline: no token, no dice of the server's).
while read -r name value; do
  env LANEHOP_SERVER="$value" "$lanehop" --headless --autoplay --frames 3000 --data-dir "$out/server-$name" \
    >"$out/server-$name.json" 2>"$out/server-$name.err"
  status=$?
  [[ $status -eq 0 ]] || fail "LANEHOP_SERVER $name: exit $status: $(grep -v '^D/' "$out/server-$name.err")"
done <<TABLE
none
bad not-a-server
silent http://127.0.0.1:9
TABLE
grep -q 'LANEHOP_SERVER: .not-a-server. is not a server.s address.*playing offline' "$out/server-bad.err" ||
  fail "a bad LANEHOP_SERVER is not said: $(grep -v '^D/' "$out/server-bad.err")"
for name in bad silent; do
  cmp -s "$out/server-none.json" "$out/server-$name.json" ||
    fail "LANEHOP_SERVER $name changed the run: $(cat "$out/server-$name.json") against $(cat "$out/server-none.json")"
done
[[ ! -e $out/server-bad/world.json ]] || fail "a bad LANEHOP_SERVER still made a world client"

# A replay in the window without --data-dir, with no usable $TMPDIR: it
# plays (in a folder of its own), and its crash picture stays there too.
if command -v Xvfb >/dev/null; then
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 800x1200x24 -nolisten tcp 2>"$out/xvfb.log")
  read -r -t 60 display <&3 || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null' EXIT
  here="$out/cwd-window"
  mkdir -p "$here"
  rm -rf "$out/cache"
  (cd "$here" && DISPLAY=":$display" SDL_VIDEODRIVER=x11 TMPDIR="$out/no-such-folder" \
     "$lanehop" --input "$out/ride.txt" >"$out/window.out" 2>"$out/window.err")
  status=$?
  [[ $status -eq 0 ]] || fail "the window replay with TMPDIR missing: exit $status: $(grep -v '^D/' "$out/window.err")"
  grep -q '^D/ads: ' "$out/window.err" || fail "the window replay did not reach its crash: $(cat "$out/window.err")"
  [[ -z $(ls -A "$here") ]] || fail "the window replay wrote in the current folder: $(ls -A "$here")"
  [[ ! -e $out/cache/lanehop ]] || fail "the window replay wrote outside its folder: $(ls -A "$out/cache/lanehop")"
else
  echo "no Xvfb: the window case is skipped"
fi
echo "environment test passed"
