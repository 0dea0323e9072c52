# Sourced by the window benchmarks, after they set $out (a folder of their
# own): an Xvfb on a display nobody else uses, DISPLAY set to it, and both
# the server and $out gone when the benchmark ends.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x1400x24 -nolisten tcp 2>"$out/xvfb.log")
read -r -t 10 display <&3 || { echo "Xvfb did not start"; exit 1; }
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$out"' EXIT
export DISPLAY=:$display SDL_AUDIODRIVER=dummy
