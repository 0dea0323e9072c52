#!/usr/bin/env bash
# Plays every golden run of tests/golden/runs.txt headless and compares its
# summary line with the one kept there; checks the README shows the first run
# and its summary as they are kept.
# Usage: golden_runs.sh LANEHOP OUT_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/script_start.sh"
src=$3
golden=$src/tests/golden/runs.txt
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

entries=()
while IFS= read -r line; do
  [[ -z $line || $line == \#* ]] && continue
  entries+=("$line")
done <"$golden"
(( ${#entries[@]} % 2 == 0 && ${#entries[@]} > 0 )) || fail "$golden: arguments and summary lines must come in pairs"

for ((i = 0; i < ${#entries[@]}; i += 2)); do
  args=${entries[i]} want=${entries[i + 1]}
  read -r -a words <<<"$args"
  got=$(cd "$src" && "$lanehop" "${words[@]}" --data-dir "$out/data-$i" 2>"$out/run-$i.err" | tail -n 1) ||
    fail "lanehop $args: exit $?: $(tail -n 3 "$out/run-$i.err")"
  [[ $got == "$want" ]] || fail "lanehop $args: $got, kept: $want"
done

# The README's example: its command and the summary under it.
grep -qxF "    \$ lanehop ${entries[0]}" "$src/README.md" || fail "the README's example is not: lanehop ${entries[0]}"
grep -qxF "    ${entries[1]}" "$src/README.md" || fail "the README's example output is not: ${entries[1]}"
echo "golden runs: $(( ${#entries[@]} / 2 )) as kept"
