#!/usr/bin/env python3
"""CPU seconds used by a set of processes while it runs (for bench/server_load.sh).

Usage: cpu_sampler.py STOP_FILE SERVER_EXE POSTMASTER_PID_FILE...
Samples /proc every half second until STOP_FILE exists, then prints JSON:
the CPU seconds (user + system) of every process running SERVER_EXE (the
servers and their verifiers) and of the PostgreSQL processes under the
postmasters named, each counted from its first sample to its last (so a
process killed meanwhile counts up to half a second short)."""
import json, os, sys, time

stop, exe = sys.argv[1], os.path.realpath(sys.argv[2])
pid_files = sys.argv[3:]
tick = os.sysconf("SC_CLK_TCK")
first, last = {}, {}


def stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[1]), int(fields[11]) + int(fields[12])  # ppid, utime + stime


def postmasters():
    found = set()
    for name in pid_files:
        try:
            with open(name) as f:
                found.add(int(f.readline()))
        except (OSError, ValueError):
            pass
    return found


while True:
    masters = postmasters()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        try:
            ppid, ticks = stat(pid)
            kind = None
            if pid in masters or ppid in masters:
                kind = "postgres"
            elif os.path.realpath(f"/proc/{pid}/exe") == exe:
                kind = "server"
        except OSError:
            continue
        if kind:
            first.setdefault((kind, pid), ticks)
            last[(kind, pid)] = ticks
    if os.path.exists(stop):
        break
    time.sleep(0.5)

totals = {"server": 0.0, "postgres": 0.0}
for key, ticks in last.items():
    totals[key[0]] += (ticks - first[key]) / tick
print(json.dumps({"server_cpu_seconds": round(totals["server"], 1), "postgres_cpu_seconds": round(totals["postgres"], 1)}))
