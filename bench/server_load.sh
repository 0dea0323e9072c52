#!/usr/bin/env bash
# The ride server under load, measured from outside (a benchmark, not a test):
#   1. four lanehop-server processes on one PostgreSQL 15 (a cluster of its
#      own, scripts/pg-cluster, synced to the disk), PLAYERS simulated
#      players (build/bench/server_load) sending rides and reading the day's
#      board for SECONDS; a third of the way in one server is killed with
#      SIGKILL, two thirds in PostgreSQL is stopped at once (as a crash) and
#      started again. Then: every acknowledged ride is in the database, and
#      none was decided twice.
#   2. the same load on one server on SQLite with as many verifiers, no
#      faults, for comparison.
# For each: rides verified a second, board reads a second, their p50/p99,
# and the CPU (servers with their verifiers, and PostgreSQL) per ride.
# Usage: bench/server_load.sh [BUILD_DIR] [PLAYERS] [SECONDS] [RIDE]
#   e.g. bench/server_load.sh build 1000 60
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
players=${2:-1000}
seconds=${3:-60}
ride=${4:-$root/bench/replays/ride_152s.txt}
cores=$(nproc)
per_server=$(( (cores - 2) / 4 )); (( per_server < 1 )) && per_server=1
work=$(mktemp -d /tmp/lanehop-load-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$root/scripts/pg-cluster" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ulimit -n 65536 2>/dev/null || true

# The ride's figures, from a bare run of it, as the body of a POST.
summary=$("$build/lanehop" --headless --input "$ride" 2>/dev/null)
python3 - "$ride" "$summary" > "$work/ride.json" <<'PY'
import json, re, sys
text = open(sys.argv[1]).read()
figures = json.loads(sys.argv[2])
start = int((re.search(r"^save KEY_MONEY = (\d+)$", text, re.M) or [0, 0])[1])
frames = int(re.search(r"^(\d+) end$", text, re.M)[1])
print(json.dumps({"replay": text, "score": figures["scores"][0], "coins": figures["coins"] - start, "frames": frames}))
PY

start_server() {  # DB WORKERS LOG -> the server's pid in $server_pid, its port in $server_port
  : >"$3"
  "$build/lanehop-server" --port 0 --db "$1" --workers "$2" >"$3" 2>"$3.err" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 300); do
    server_port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$3" || true)
    [[ -n $server_port ]] && return 0
    sleep 0.1
  done
  echo "the server did not start: $(cat "$3.err")" >&2
  exit 1
}

report() {  # NAME LOAD_JSON CPU_JSON DECIDED_RIDES
  python3 - "$@" <<'PY'
import json, sys
name, load, cpu, decided = sys.argv[1], json.load(open(sys.argv[2])), json.load(open(sys.argv[3])), int(sys.argv[4])
secs = load["seconds"]
verdicts = load["verdicts_in_time"]
total = cpu["server_cpu_seconds"] + cpu["postgres_cpu_seconds"]
print(f"{name}:")
print(f"  rides verified:   {verdicts / secs:7.1f} /s  ({verdicts} verdicts heard in the {secs} s; {decided} decided"
      f" in all; {load['acknowledged_rides']} acknowledged as kept, {load['refused_rides']} refused; answers"
      f" {load['answers_503']} 503, {load['answers_429']} 429, {load['answers_202']} 202,"
      f" {load['answers_unexpected']} unexpected; {load['rides_without_verdict']} without a verdict 30 s after the end)")
print(f"  ride to verdict:  p50 {load['ride_verdict_ms_p50']:.0f} ms, p99 {load['ride_verdict_ms_p99']:.0f} ms"
      f" (from the try that was answered, a 202's asking included)")
print(f"  board reads:      {load['board_reads_per_second']:7.1f} /s  p50 {load['board_ms_p50']:.1f} ms, "
      f"p99 {load['board_ms_p99']:.1f} ms ({load['board_errors']} failed)")
per = (1000 * total / verdicts) if verdicts else 0
print(f"  CPU in the {secs} s: {cpu['server_cpu_seconds']:.0f} s servers and verifiers, {cpu['postgres_cpu_seconds']:.1f} s "
      f"PostgreSQL: {per:.0f} ms a verified ride")
PY
}

sample_cpu() {  # STOP_FILE OUT [POSTMASTER_PID_FILE]
  python3 "$root/bench/cpu_sampler.py" "$1" "$build/lanehop-server" ${3:+"$3"} >"$2" &
  sampler=$!
}

# 1. Four servers on PostgreSQL, with a kill and a database restart.
"$root/scripts/pg-cluster" start "$work/pg" durable
admin=$(cat "$work/pg/url")
psql -q "$admin" -c "CREATE DATABASE load" >/dev/null
db=${admin/\/postgres\?//load?}
folder=$(cat "$work/pg/folder")
ports=() servers=()
for i in 0 1 2 3; do
  start_server "$db" "$per_server" "$work/server$i.log"
  ports+=("$server_port") servers+=("$server_pid")
done
echo "four servers ($per_server verifiers each) on PostgreSQL, $players players for $seconds s"
sample_cpu "$work/stop-pg" "$work/cpu-pg.json" "$folder/data/postmaster.pid"
"$build/bench/server_load" "$(IFS=,; echo "${ports[*]}")" "$players" "$seconds" "$work/ride.json" \
  "$work/acknowledged-pg.txt" >"$work/load-pg.json" &
load=$!
sleep $((seconds / 3))
kill -KILL "${servers[1]}"
echo "  $(date +%T) server on port ${ports[1]} killed with SIGKILL"
sleep $((seconds / 3))
"$root/scripts/pg-cluster" restart "$work/pg"
echo "  $(date +%T) PostgreSQL stopped at once and started again"
sleep $((seconds - 2 * (seconds / 3)))
touch "$work/stop-pg"; wait "$sampler"
wait "$load"
# The rides still pending are decided by the servers left; then the counts.
for _ in $(seq 120); do
  left=$(psql -At "$db" -c "SELECT COUNT(*) FROM ride_checks WHERE state = 'pending'")
  [[ $left == 0 ]] && break
  sleep 1
done
decided=$(psql -At "$db" -c "SELECT COUNT(*) FROM ride_checks WHERE state <> 'pending'")
report "PostgreSQL, 4 servers" "$work/load-pg.json" "$work/cpu-pg.json" "$decided"
sort -u "$work/acknowledged-pg.txt" | sed "s/.*/('&')/" | paste -sd, > "$work/ids"
lost=0
if [[ -s $work/ids ]]; then
  lost=$(psql -At "$db" -c "SELECT COUNT(*) FROM (VALUES $(cat "$work/ids")) AS a (id) WHERE NOT EXISTS (SELECT 1 FROM rides r WHERE r.id = a.id)")
fi
twice=$(psql -At "$db" -c "SELECT COUNT(*) FROM (SELECT ride FROM ride_checks WHERE state = 'accepted' GROUP BY ride HAVING COUNT(*) > 1) AS d")
doubled=$(( $(wc -l < "$work/acknowledged-pg.txt") - $(sort -u "$work/acknowledged-pg.txt" | wc -l) ))
echo "  acknowledged rides lost: $lost; rides accepted twice: $twice; acknowledged twice: $doubled; pending left: $left"
for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
wait "${servers[0]}" "${servers[2]}" "${servers[3]}" 2>/dev/null || true

# 2. One server on SQLite, as many verifiers.
start_server "$work/load.db" $((per_server * 4)) "$work/sqlite.log"
sqlite_server=$server_pid
echo "one server ($((per_server * 4)) verifiers) on SQLite, $players players for $seconds s"
sample_cpu "$work/stop-sqlite" "$work/cpu-sqlite.json"
"$build/bench/server_load" "$server_port" "$players" "$seconds" "$work/ride.json" "$work/acknowledged-sqlite.txt" \
  >"$work/load-sqlite.json" &
load=$!
sleep "$seconds"
touch "$work/stop-sqlite"; wait "$sampler"
wait "$load"
sleep 2
kill "$sqlite_server"; wait "$sqlite_server" 2>/dev/null || true
decided=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM ride_checks WHERE state <> '"'pending'"'").fetchone()[0])' "$work/load.db")
report "SQLite, 1 server" "$work/load-sqlite.json" "$work/cpu-sqlite.json" "$decided"
[[ $lost == 0 && $twice == 0 && $doubled == 0 ]]
