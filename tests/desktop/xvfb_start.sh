# The virtual display of the desktop scripts that open the real window
# (sourced after script_start.sh, with the tools the script needs as its
# arguments): Xvfb on a free display number of its own choosing, DISPLAY
# set to it, SDL on X11 with the dummy sound, and on exit Xvfb ended (and
# the game, while game_pid names one). xvfb_screen sizes the screen
# (default 1024x1400x24). Exits 77 (skipped) when a tool is missing.
for tool in Xvfb "$@"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/deps.txt lists xvfb, xdotool and imagemagick)"
    exit 77
  fi
done
exec 3< <(exec Xvfb -displayfd 1 -screen 0 "${xvfb_screen:-1024x1400x24}" -nolisten tcp 2>"$out/xvfb.log")
read -r -t 10 display <&3 || { echo "FAILED: Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
xvfb_pid=$!  # the process substitution's, which is Xvfb itself
game_pid=""
end_display() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap end_display EXIT
export DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
