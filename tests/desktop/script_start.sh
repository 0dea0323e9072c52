# The start the desktop scripts share (sourced, with the script's own
# arguments LANEHOP OUT_DIR): the two arguments, a fresh OUT_DIR and fail().
# In sanitizer builds Mesa's GL driver and libdbus (loaded by SDL) keep
# allocations past exit that LeakSanitizer cannot trace to their code; these
# scripts check that the program ends cleanly, the unit tests check for leaks.
lanehop=$1
out=$2
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAILED: $*"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
