#!/usr/bin/env bash
# Frame times against a slow server (manual; not part of scripts/test): the window play script in a
# real window under Xvfb, once against the server and once through a proxy that answers each
# request DELAY seconds late, then the per-frame CPU of both over the frames both played.
# Usage: bench/server/slow-frames.sh [DELAY=5] [FRAMES=2000]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
delay=${1:-5}
frames=${2:-2000}
dir="$root/build/bench-server"
out=$(mktemp -d)
"$root/scripts/build" >/dev/null
"$root/scripts/install-xvfb"
eval "$("$root/scripts/server-start" "$dir")"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 "$root/bench/server/slow_proxy.py" "$port" "${MOFU_SERVER_URL%/parse}" "$delay" &
proxy=$!
trap 'kill $proxy 2>/dev/null || true' EXIT
play() {  # NAME URL
  xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/mofu" --data-dir "$out/$1" --server "$2" \
    --script "$root/bench/play/window_play.txt" --frames "$frames" --frame-stats "$out/$1.csv" >"$out/$1.log" 2>&1 || true
}
play direct "$MOFU_SERVER_URL" &
a=$!
play slow "http://127.0.0.1:$port/parse" &
b=$!
wait $a $b
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); answers ${delay} s late in 'slow'"
python3 - "$out" <<'PY'
import csv, sys
runs = {n: [r for r in csv.DictReader(open(f"{sys.argv[1]}/{n}.csv")) if r.get("unix_ms")] for n in ("direct", "slow")}
n = min(len(v) for v in runs.values())
def p(v, q): return v[min(len(v) - 1, int(q * (len(v) - 1) + 0.5))]
print(f"{n} frames each")
for name, rows in runs.items():
    own = sorted(float(r["logic_us"]) + float(r["commit_us"]) for r in rows[:n])
    cpu = sorted(float(r["cpu_us"]) for r in rows[:n])
    print(f"{name:7} logic+commit p50 {p(own, .5):7.1f} p99 {p(own, .99):7.1f} max {own[-1]:8.1f} us;"
          f"  own CPU p50 {p(cpu, .5):6.0f} p99 {p(cpu, .99):6.0f} max {cpu[-1]:6.0f} us")
PY
