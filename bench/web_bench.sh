#!/usr/bin/env bash
# The browser build's load and ride frames (bench/web_load.cjs) for one
# folder of static files, or two taking turns: each served on this machine
# by scripts/web-serve.py, played in Debian's Chromium through playwright-core
# (installed into build-web/npm by scripts/web-test).
#
# Usage: bench/web_bench.sh SITE [OTHER_SITE] [RUNS] [RIDE_SECONDS] [quick|ride|load]
#   SITE         a folder made by scripts/web (build-web/site)
#   OTHER_SITE   another build's folder, measured in turn with it
#   RUNS         runs of each measurement (default 3; the medians are printed)
#   RIDE_SECONDS how long the ride is watched (default 8)
#   quick        the slower link followed to its first frame only (CI)
#   ride         the rides only, no load
#   load         the loads only, no ride
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
site=$(cd "$1" && pwd)
other=""
if [[ -n ${2:-} && -d ${2:-} ]]; then other=$(cd "$2" && pwd); shift; fi
runs=${2:-3}
ride_seconds=${3:-8}
quick=${4:-}
npm_dir=$root/build-web/npm
[[ -d $npm_dir/node_modules/playwright-core ]] || { echo "needs playwright-core in $npm_dir (scripts/web-test installs it)"; exit 77; }

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
sites=""
serve() {  # NAME FOLDER
  local port log
  port=$(free_port)
  log=$(mktemp /tmp/lanehop-web-bench-XXXXXX.log)
  python3 "$root/scripts/web-serve.py" "$2" 127.0.0.1 "$port" >"$log" 2>&1 &
  servers+=($!)
  for _ in $(seq 50); do grep -q "Lanehop on" "$log" && break; sleep 0.1; done
  sites+=" $1=http://127.0.0.1:$port/"
}
serve new "$site"
[[ -n $other ]] && serve other "$other"

LANEHOP_CHROMIUM=$(command -v chromium) LANEHOP_SITES=$sites NODE_PATH=$npm_dir/node_modules \
  node "$here/web_load.cjs" "$runs" "$ride_seconds" $quick
