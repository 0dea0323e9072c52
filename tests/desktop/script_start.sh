# The start the desktop scripts share (sourced, with the script's own
# arguments LANEHOP OUT_DIR): the two arguments, a fresh OUT_DIR and fail().
# In sanitizer builds Mesa's GL driver and libdbus (loaded by SDL) keep
# allocations past exit that LeakSanitizer cannot trace to their code; these
# scripts check that the program ends cleanly, the unit tests check for leaks.
lanehop=$1
out=$2
rm -rf "$out" && mkdir -p "$out"
# The player's own save folder (a run without --data-dir) is the script's,
# never the machine's: another game playing there would hold its lock.
export XDG_DATA_HOME="$out/data-home"
fail() { echo "FAILED: $*"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
