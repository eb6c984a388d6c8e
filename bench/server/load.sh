#!/usr/bin/env bash
# The server's load benchmark (manual; not part of scripts/test): a server of its own in
# build/bench-server, seeded once with PLAYERS players and this week's ranking records through
# mofu-admin, then 50 concurrent clients with the SQL indexes and again without them: each client
# starting a request every INTERVAL ms (a game sends at most one a flush tick, 1.7 s), then back
# to back (the server's capacity).
# Usage: bench/server/load.sh [PLAYERS=100000] [CLIENTS=50] [REQUESTS=300] [INTERVAL=100]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
players=${1:-100000}
clients=${2:-50}
requests=${3:-300}
interval=${4:-100}
dir="$root/build/bench-server"
"$root/scripts/build" >/dev/null
eval "$("$root/scripts/server-start" "$dir")"
export MOFU_APP_ID MOFU_CLIENT_KEY
week=$(python3 -c 'import datetime; t = datetime.date.today(); print((t - datetime.timedelta(days=t.weekday())).strftime("%Y/%m/%d"))')
have=$(curl -fsS -G -H "X-Parse-Application-Id: $MOFU_APP_ID" -H "X-Parse-Client-Key: $MOFU_CLIENT_KEY" \
  --data-urlencode "where={\"f02week\":\"$week\"}" --data-urlencode count=1 --data-urlencode limit=0 \
  "$MOFU_SERVER_URL/classes/rank00" | python3 -c 'import json,sys; print(json.load(sys.stdin)["count"])')
if [ "$have" -lt "$players" ]; then
  echo "seeding $((players - have)) players ($have there)"
  t0=$(date +%s)
  MOFU_MASTER_KEY=$(cat "$dir/master.key") "$root/build/mofu-admin" --server "$MOFU_SERVER_URL" seed $((players - have)) --seed "$have"
  echo "seeded in $(( $(date +%s) - t0 )) s"
fi
load() { "$root/build/bench/mofu_server_load" "$MOFU_SERVER_URL" "$MOFU_APP_ID" "$MOFU_CLIENT_KEY" "$week" \
  --clients "$clients" --requests "$requests" --players "$players" "$@"; }
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$root/scripts/server-indexes" drop "$dir"
"$root/scripts/server-indexes" create "$dir"
echo "== with the indexes"
load --interval-ms "$interval"
load
if [ "$players" -gt 200000 ]; then
  echo "== without the indexes: skipped at $players players (each request would read the whole week)"
  exit 0
fi
"$root/scripts/server-indexes" drop "$dir"
echo "== without the indexes (a fifth of the requests: each one reads the whole week)"
requests=$((requests / 5)) load --interval-ms "$interval" || true
requests=$((requests / 5)) load || true
"$root/scripts/server-indexes" create "$dir"
