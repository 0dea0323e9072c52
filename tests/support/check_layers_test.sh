#!/usr/bin/env bash
# scripts/check-layers on small made-up trees: a new host folder passes with
# no entry of its own when it includes the engine, the common part and
# itself; a host that reaches into the program, or the common part into a
# host, fails; so does an engine folder that includes one above it.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree NAME FILE:INCLUDE... : a tree of one-line sources under $work/NAME.
tree() {
  local root=$work/$1; shift
  mkdir -p "$root/engine" "$root/game" "$root/backend/common" "$root/backend/desktop" "$root/backend/headless" \
    "$root/backend/rides"
  for entry in "$@"; do
    mkdir -p "$(dirname "$root/${entry%%:*}")"
    echo "#include \"${entry#*:}\"" >"$root/${entry%%:*}"
  done
  echo "$root"
}

expect() {
  local want=$1 root=$2 got=0
  "$script" "$root" >/dev/null || got=$?
  if [[ $got != "$want" ]]; then echo "FAIL: $root gave $got, wanted $want"; exit 1; fi
}

expect 0 "$(tree newhost backend/framebench/main.cpp:backend/framebench/host.h \
  backend/framebench/host.cpp:backend/common/host_start.h backend/framebench/x.cpp:engine/runner/runner.h)"
expect 0 "$(tree onhost backend/framebench/main.cpp:backend/headless/headless_runner.h)"
expect 1 "$(tree intoprogram backend/framebench/main.cpp:backend/desktop/replay.h)"
expect 1 "$(tree commonup backend/common/a.cpp:backend/headless/headless_runner.h)"
expect 1 "$(tree gameinhost backend/framebench/main.cpp:ride/bike.h)"
expect 0 "$(tree engineup engine/runner/runner.cpp:engine/scene/node.h engine/scene/node.cpp:engine/context/engine.h)"
expect 1 "$(tree enginedown engine/scene/node.cpp:engine/runner/director.h)"
expect 1 "$(tree enginecycle engine/render/renderer.cpp:engine/scene/node.h)"
expect 0 "$(tree ridesgame backend/rides/replay.cpp:ride/game_scene.h backend/rides/b.cpp:backend/common/panel_art.h)"
expect 1 "$(tree ridesprogram backend/rides/replay.cpp:backend/desktop/command_line.h)"
echo "check-layers: 10 trees as expected"
