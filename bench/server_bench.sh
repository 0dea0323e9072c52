#!/usr/bin/env bash
# The ride server measured from outside (a benchmark, not a test):
#   1. a ride replayed bare, `lanehop --headless --input RIDE`, RUNS times,
#      and the same ride cut to its first frame (the process's start alone):
#      the bare replay's time a ride, whole and for its frames alone;
#   2. a verifier alone (`lanehop-server --verifier`) fed RUNS copies over
#      its pipe: its time a ride against the bare replay's frames alone;
#   3. RUNS copies of the ride (a comment makes each copy a new ride) sent
#      three at a time to `lanehop-server --workers 1`, so its one verifier
#      is never idle: rides verified a second on one core, and the
#      verifier's time a ride, against the bare replay's;
#   4. the same with one verifier a core, the copies sent 2 per core at once;
#   5. the board (10 ranked rides on it) read by wrk for 10 s over 64
#      connections: requests a second and the 99th-percentile latency.
# Usage: bench/server_bench.sh [BUILD_DIR] [RIDE] [RUNS]
#   e.g. bench/server_bench.sh build bench/replays/ride_152s.txt 20
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
ride=${2:-$root/bench/replays/ride_152s.txt}
runs=${3:-20}
cores=$(nproc)
work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
now() { date +%s.%N; }

# The ride's figures, from a bare run of it.
summary=$("$build/lanehop" --headless --input "$ride" 2>/dev/null)
score=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["scores"][0])' "$summary")
start_coins=$(sed -n 's/^save KEY_MONEY = //p' "$ride"); start_coins=${start_coins:-0}
coins=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["coins"] - int(sys.argv[2]))' "$summary" "$start_coins")
frames=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$ride")
echo "ride $ride: $frames frames, score $score, coins $coins"

# The same ride cut to its first frame: what a process costs before the
# ride's frames.
grep -v -E '^[0-9]+ ' "$ride" > "$work/start.txt"
echo "1 end" >> "$work/start.txt"
bare_run() {  # FILE -> seconds a run, over RUNS runs
  local t0 t1
  t0=$(now)
  for ((i = 0; i < runs; i++)); do "$build/lanehop" --headless --input "$1" >/dev/null 2>&1; done
  t1=$(now)
  echo "($t1 - $t0) / $runs" | bc -l
}
bare_whole=$(bare_run "$ride")
bare_start=$(bare_run "$work/start.txt")
bare_frames=$(echo "$bare_whole - $bare_start" | bc -l)
printf 'bare replay:            %6.2f rides/s (%.0f ms a ride, the whole process; %.0f ms of it the start, %.0f ms the frames)\n' \
  "$(echo "1 / $bare_whole" | bc -l)" "$(echo "1000 * $bare_whole" | bc -l)" "$(echo "1000 * $bare_start" | bc -l)" \
  "$(echo "1000 * $bare_frames" | bc -l)"

# A verifier alone, fed over its pipe as the server feeds it: RUNS copies
# after a first, against that first alone (the pictures' first decode).
verifier_input() {  # COUNT -> the verifier's input on stdout
  python3 - "$ride" "$1" <<'PY'
import sys
ride, count = open(sys.argv[1], "rb").read(), int(sys.argv[2])
for i in range(count):
    text = ride + b"# copy %d\n" % i
    sys.stdout.buffer.write(b"ride %d\n" % len(text) + text)
PY
}
verifier_input 1 > "$work/first.in"
verifier_input "$((runs + 1))" > "$work/all.in"
t0=$(now); "$build/lanehop-server" --verifier < "$work/first.in" > /dev/null 2>&1; t1=$(now)
"$build/lanehop-server" --verifier < "$work/all.in" > "$work/all.out" 2>/dev/null; t2=$(now)
[[ $(sort -u "$work/all.out") == "figures 1 $frames $score $coins" ]] || { echo "the verifier answered: $(sort -u "$work/all.out")"; exit 1; }
alone=$(echo "(($t2 - $t1) - ($t1 - $t0)) / $runs" | bc -l)
printf 'a verifier alone:       %6.2f rides/s (%.0f ms a ride), %.2fx the bare replay'"'"'s frames alone\n' \
  "$(echo "1 / $alone" | bc -l)" "$(echo "1000 * $alone" | bc -l)" "$(echo "$alone / $bare_frames" | bc -l)"

# A player: a key pair, and its signed writes (openssl, curl).
openssl genpkey -algorithm ed25519 -out "$work/player.pem" 2>/dev/null
key=$(openssl pkey -in "$work/player.pem" -pubout -outform DER | tail -c 32 | base64)
body() {  # COPY -> a body file of the ride with its copy comment
  local file
  file=$(mktemp -p "$work")
  python3 - "$ride" "$score" "$coins" "$frames" "$1" > "$file" <<'PY'
import json, sys
ride, score, coins, frames, copy = sys.argv[1:]
text = open(ride).read() + "# copy %s\n" % copy
print(json.dumps({"replay": text, "score": int(score), "coins": int(coins), "frames": int(frames)}), end="")
PY
  echo "$file"
}
send() {  # COPY
  local file
  file=$(body "$1")
  local time msg sig
  time=$(date +%s); msg=$file.msg
  { printf 'POST /api/v1/rides\n%s\n' "$time"; cat "$file"; } > "$msg"
  sig=$(openssl pkeyutl -sign -inkey "$work/player.pem" -rawin -in "$msg" | base64 -w0)
  curl -s -o /dev/null -w '%{http_code}\n' -X POST "http://127.0.0.1:$port/api/v1/rides" -H "Lanehop-Key: $key" \
    -H "Lanehop-Time: $time" -H "Lanehop-Signature: $sig" -H 'Content-Type: application/json' --data-binary @"$file"
  rm -f "$file" "$msg"
}
start_server() {  # WORKERS
  "$build/lanehop-server" --port 0 --db "$work/bench-$1.db" --workers "$1" > "$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 100); do grep -q 'lanehop-server on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's|.*127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.out")
  sleep 1  # the verifiers start
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=; }
metric() { curl -s "http://127.0.0.1:$port/metrics" | sed -n "s/^$1 //p"; }

start_server 1
export -f send body; export work ride score coins frames key port
send warm > /dev/null
sum0=$(metric lanehop_verify_seconds_sum); count0=$(metric lanehop_verify_seconds_count)
t0=$(now)
seq "$runs" | xargs -P 3 -I{} bash -c 'send "one-{}"' | sort | uniq -c | sed 's/^/  answers: /'
t1=$(now)
one=$(echo "$runs / ($t1 - $t0)" | bc -l)
per_ride=$(echo "($(metric lanehop_verify_seconds_sum) - $sum0) / ($(metric lanehop_verify_seconds_count) - $count0)" | bc -l)
printf 'verified on one core:   %6.2f rides/s, %.2fx the bare replay'"'"'s rides/s\n' "$one" "$(echo "$one * $bare_whole" | bc -l)"
printf '  a ride in the verifier: %.0f ms, %.2fx the bare replay'"'"'s frames alone, %.2fx its whole process\n' \
  "$(echo "1000 * $per_ride" | bc -l)" "$(echo "$per_ride / $bare_frames" | bc -l)" "$(echo "$per_ride / $bare_whole" | bc -l)"
stop_server

start_server "$cores"
export port
t0=$(now)
seq "$((runs * 2))" | xargs -P "$((cores * 2))" -I{} bash -c 'send "many-{}"' | sort | uniq -c | sed 's/^/  answers: /'
t1=$(now)
many=$(echo "$runs * 2 / ($t1 - $t0)" | bc -l)
printf 'verified on %d cores:  %6.2f rides/s, %.2f rides/s a core (%.2fx the bare replay'"'"'s rides/s on one)\n' \
  "$cores" "$many" "$(echo "$many / $cores" | bc -l)" "$(echo "$many / $cores * $bare_whole" | bc -l)"

# Ten ranked rides on the board: ten players, each on the server's dice.
for p in $(seq 10); do
  openssl genpkey -algorithm ed25519 -out "$work/p$p.pem" 2>/dev/null
  pk=$(openssl pkey -in "$work/p$p.pem" -pubout -outform DER | tail -c 32 | base64)
  : > "$work/empty"
  time=$(date +%s); printf 'POST /api/v1/rides/start\n%s\n' "$time" > "$work/m"
  sig=$(openssl pkeyutl -sign -inkey "$work/p$p.pem" -rawin -in "$work/m" | base64 -w0)
  curl -s -X POST "http://127.0.0.1:$port/api/v1/rides/start" -H "Lanehop-Key: $pk" -H "Lanehop-Time: $time" \
    -H "Lanehop-Signature: $sig" --data-binary "" > "$work/token$p.json"
  grep -q random "$work/token$p.json" || { echo "no token: $(cat "$work/token$p.json")"; exit 1; }
  read -r a b c tok < <(python3 -c 'import json,sys; t=json.load(open(sys.argv[1])); print(*t["random"], t["token"])' "$work/token$p.json")
  printf 'lanehop-replay 2\nride\nrandom %s %s %s\nsave DEFAULT = false\nsave KEY_MONEY = 1000\n7200 end\n' "$a" "$b" "$c" > "$work/in$p.txt"
  out=$("$build/lanehop" --headless --input "$work/in$p.txt" --data-dir "$work/d$p" 2>/dev/null)
  python3 - "$work/d$p/last-ride.txt" "$tok" "$out" > "$work/b$p.json" <<'PY'
import json, sys
path, token, summary = sys.argv[1:]
lines = open(path).read().split("\n")
at = next(i for i, l in enumerate(lines) if l.startswith("random "))
lines.insert(at + 1, "token " + token)
text = "\n".join(lines)
s = json.loads(summary)
frames = int([l for l in lines if l.endswith(" end")][-1].split()[0])
print(json.dumps({"replay": text, "score": s["scores"][0], "coins": s["coins"] - 1000, "frames": frames}), end="")
PY
  echo "$pk" > "$work/k$p"
done
sleep 8  # a ride arrives no sooner after its token than it lasts
for p in $(seq 10); do
  time=$(date +%s); { printf 'POST /api/v1/rides\n%s\n' "$time"; cat "$work/b$p.json"; } > "$work/m"
  sig=$(openssl pkeyutl -sign -inkey "$work/p$p.pem" -rawin -in "$work/m" | base64 -w0)
  curl -s -o /dev/null -w '%{http_code} ' -X POST "http://127.0.0.1:$port/api/v1/rides" -H "Lanehop-Key: $(cat "$work/k$p")" \
    -H "Lanehop-Time: $time" -H "Lanehop-Signature: $sig" -H 'Content-Type: application/json' --data-binary @"$work/b$p.json"
done
echo
echo "board: $(curl -s "http://127.0.0.1:$port/api/v1/board?period=all" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["rides"]), "ranked rides")')"
wrk -t4 -c64 -d10s --latency "http://127.0.0.1:$port/api/v1/board?period=all" > "$work/wrk.txt"
printf 'board: %s requests/s, p99 %s\n' "$(sed -n 's/^Requests\/sec: *//p' "$work/wrk.txt")" "$(sed -n 's/^ *99% *//p' "$work/wrk.txt")"
stop_server
