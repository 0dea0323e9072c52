#!/usr/bin/env bash
# The browser build as the web's own audit sees it: Lighthouse 12 (from npm,
# kept in build-web/lighthouse while bench/lighthouse's lock file stays the
# same) run on a phone's setting (its default: simulated slow 4G, 4x CPU) in
# Debian's Chromium, against the folder served on this machine by
# scripts/web-serve.py. Prints each category's score and the load's figures;
# the whole report goes to build-web/lighthouse/report.json.
#
# Usage: bench/web_audit.sh [SITE]   (default build-web/site, made by scripts/web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$(cd "${1:-$root/build-web/site}" && pwd)
tools=$root/build-web/lighthouse
if ! cmp -s "$root/bench/lighthouse/package-lock.json" "$tools/package-lock.json" || [[ ! -d $tools/node_modules ]]; then
  rm -rf "$tools"
  mkdir -p "$tools"
  cp "$root/bench/lighthouse/package.json" "$root/bench/lighthouse/package-lock.json" "$tools/"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
log=$(mktemp /tmp/lanehop-web-audit-XXXXXX.log)
python3 "$root/scripts/web-serve.py" "$site" 127.0.0.1 "$port" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q "Lanehop on" "$log" && break; sleep 0.1; done
CHROME_PATH=$(command -v chromium) "$tools/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" --quiet \
  --output=json --output-path="$tools/report.json" \
  --chrome-flags="--headless=new --no-sandbox --enable-unsafe-swiftshader --use-angle=swiftshader"
python3 - "$tools/report.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
for category in report["categories"].values():
    print(f"{category['title']:16} {round(100 * category['score'])}")
for audit in ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "interactive",
              "speed-index", "cumulative-layout-shift"):
    a = report["audits"][audit]
    print(f"  {a['title']:24} {a['displayValue']}")
PY
