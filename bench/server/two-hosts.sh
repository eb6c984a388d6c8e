#!/usr/bin/env bash
# Two Parse Server hosts behind HAProxy over one PostgreSQL, each in a network namespace this script
# makes (and removes): the game's two devices play through the balancer, then CLIENTS accounts
# write for SECONDS while the first host is killed halfway. Every acknowledged save must be in the
# database afterwards. All traffic stays inside these namespaces (10.231.0.0/24 on a bridge of
# their own). Needs root (network namespaces), haproxy, PostgreSQL 15, node, and a build (build/, or
# $MOFU_BUILD); without them it says which and exits 3 (ctest counts that as skipped).
# Usage: bench/server/two-hosts.sh [CLIENTS=20] [SECONDS=20]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
clients=${1:-20}
seconds=${2:-20}
[ "$(id -u)" -eq 0 ] || { echo "two-hosts: needs root for its network namespaces" >&2; exit 3; }
command -v haproxy >/dev/null || { echo "two-hosts: haproxy is not installed (scripts/install-deps)" >&2; exit 3; }
pgbin=""
for v in 15 16 17; do [ -x "/usr/lib/postgresql/$v/bin/initdb" ] && { pgbin=/usr/lib/postgresql/$v/bin; break; }; done
[ -n "$pgbin" ] || { echo "two-hosts: PostgreSQL is not installed" >&2; exit 3; }
bin=${MOFU_BUILD:-$root/build}
[ -x "$bin/mofu" ] || { echo "two-hosts: build first (scripts/build)" >&2; exit 3; }
command -v node >/dev/null || { echo "two-hosts: node is not installed" >&2; exit 3; }
probe=mofu-probe-$$
ip netns add "$probe" 2>/dev/null || { echo "two-hosts: cannot make network namespaces here" >&2; exit 3; }
ip netns del "$probe"
# The server's npm packages, as server-start installs them.
(cd "$root/server" && [ -d node_modules/parse-server ] || npm ci --no-audit --no-fund --loglevel=error >&2)

tag=m$$
work=$(mktemp -d /tmp/mofu-two-hosts.XXXXXX)
chmod 755 "$work"
ns() { echo "mofu-$1-$tag"; }
in_ns() { local n=$1; shift; ip netns exec "$(ns "$n")" "$@"; }
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done
  in_ns db runuser -u postgres -- "$pgbin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true
  for n in hub db h1 h2 lb; do ip netns del "$(ns "$n")" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# --- the network: a hub namespace with a bridge, one veth pair to each of the others --------------
ip netns add "$(ns hub)"
in_ns hub ip link add br0 type bridge
in_ns hub ip link set br0 up
declare -A addr=([db]=10.231.0.2 [lb]=10.231.0.10 [h1]=10.231.0.11 [h2]=10.231.0.12)
for n in db lb h1 h2; do
  ip netns add "$(ns "$n")"
  in_ns "$n" ip link set lo up
  in_ns hub ip link add "v$n" type veth peer name eth0 netns "$(ns "$n")"
  in_ns hub ip link set "v$n" master br0 up
  in_ns "$n" ip addr add "${addr[$n]}/24" dev eth0
  in_ns "$n" ip link set eth0 up
done

# --- PostgreSQL in db ------------------------------------------------------------------------
head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/db.key"
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/master.key"
chmod 600 "$work/db.key" "$work/master.key"
mkdir -p "$work/pg" "$work/logs"
cp "$work/db.key" "$work/pw" && chown postgres "$work/pg" "$work/pw"
runuser -u postgres -- "$pgbin/initdb" -D "$work/pg" -U mofu --pwfile="$work/pw" --auth-host=scram-sha-256 \
  --auth-local=reject -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null  # a cluster for this run only
rm -f "$work/pw"
cat >>"$work/pg/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1,${addr[db]}'
port = 5432
unix_socket_directories = ''
log_min_messages = fatal
max_connections = 200
CONF
echo "host all mofu 10.231.0.0/24 scram-sha-256" >> "$work/pg/pg_hba.conf"
touch "$work/postgres.log" && chown postgres "$work/postgres.log"
in_ns db runuser -u postgres -- "$pgbin/pg_ctl" -D "$work/pg" -l "$work/postgres.log" -w start >/dev/null
printf '*:*:*:mofu:%s\n' "$(cat "$work/db.key")" > "$work/pgpass" && chmod 600 "$work/pgpass"
printf 'pg_port=5432\nparse_port=1337\n' > "$work/ports"
PGPASSFILE="$work/pgpass" in_ns db "$pgbin/psql" -h 127.0.0.1 -U mofu -d postgres -q -c "CREATE DATABASE mofu"

# --- two Parse Server hosts --------------------------------------------------------------------
host() {  # host NAME
  # Started directly (not through a function) so that $! is the host's own process group.
  # From the work folder: the library opens log files under ./logs as it loads.
  (cd "$work" && exec ip netns exec "$(ns "$1")" setsid env MOFU_PORT=1337 MOFU_HOST=0.0.0.0 MOFU_SERVER_WORKERS=2 \
    MOFU_DATABASE_URI="postgres://mofu@${addr[db]}:5432/mofu" MOFU_DATABASE_PASSWORD_FILE="$work/db.key" \
    MOFU_APP_ID=mofu MOFU_CLIENT_KEY=mofu-client MOFU_MASTER_KEY_FILE="$work/master.key" MOFU_LOG_DIR="$work/logs" \
    MOFU_MASTER_KEY_IPS="${addr[lb]}" node "$root/server/index.js" >"$work/$1.log" 2>&1 < /dev/null) &
  pids+=($!)
  eval "pid_$1=$!"
  disown $!  # its kill below is the point, not news
  for _ in $(seq 1 300); do grep -q 'mofu-server: listening' "$work/$1.log" && return 0; sleep 0.1; done
  echo "two-hosts: host $1 did not start:" >&2; cat "$work/$1.log" >&2; exit 1
}
host h1
host h2
# The server's SQL, once, from the database's own namespace.
PGPASSFILE="$work/pgpass" in_ns db "$root/scripts/server-indexes" create "$work" 2>/dev/null

# --- HAProxy in lb, health-checking both -------------------------------------------------------
cat > "$work/haproxy.cfg" <<CFG
global
  maxconn 2000
defaults
  mode http
  timeout connect 1s
  timeout client 10s
  timeout server 10s
  retries 2
  option redispatch
frontend game
  bind 127.0.0.1:8080
  default_backend parse
backend parse
  balance roundrobin
  option httpchk
  http-check send meth GET uri /parse/health hdr X-Parse-Application-Id mofu
  default-server check inter 250ms fall 2 rise 2
  server h1 ${addr[h1]}:1337
  server h2 ${addr[h2]}:1337
CFG
ip netns exec "$(ns lb)" setsid haproxy -f "$work/haproxy.cfg" -db >"$work/haproxy.log" 2>&1 &
pids+=($!)
url=http://127.0.0.1:8080/parse
for _ in $(seq 1 100); do
  in_ns lb curl -fsS -m 1 -H "X-Parse-Application-Id: mofu" "$url/health" >/dev/null 2>&1 && break
  sleep 0.1
done

# --- the game through the balancer ---------------------------------------------------------------
mkdir -p "$work/srv"
cp "$work/master.key" "$work/srv/master.key"
printf 'export MOFU_SERVER_URL=%s\nexport MOFU_APP_ID=mofu\nexport MOFU_CLIENT_KEY=mofu-client\n' "$url" > "$work/srv/env"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy in_ns lb "$root/tests/server/two-devices.sh" "$bin/mofu" \
  "$bin/mofu-admin" "$work/srv" "$work/devices"

# --- writes while a host is killed --------------------------------------------------------------
week=$(python3 -c 'import datetime as d; t = d.date.today(); print((t - d.timedelta(days=t.weekday())).strftime("%Y/%m/%d"))')
in_ns lb node "$root/bench/server/write-load.js" "$url" mofu mofu-client "$week" "$clients" "$seconds" > "$work/load.json" &
load=$!
sleep $((seconds / 2))
kill -9 -- "-$pid_h1"
echo "two-hosts: killed host h1 at $((seconds / 2)) s of $seconds"
wait $load
# What the database holds of every account against what the server acknowledged.
PGPASSFILE="$work/pgpass" in_ns db "$pgbin/psql" -h 127.0.0.1 -U mofu -d mofu -tA -F ' ' -c \
  'SELECT u."objectId", u."sta02_col", r."objectId", r."f11col" FROM "_User" u JOIN "rank00" r ON r."owner" = u."objectId"' \
  > "$work/stored.txt"
python3 - "$work/load.json" "$work/stored.txt" <<'PY'
import json, sys
load = json.load(open(sys.argv[1]))
stored = {}
for line in open(sys.argv[2]):
    u, col, r, pts = line.split()
    stored[u] = (float(col or 0), float(pts or 0))
lost = 0
for a in load["accounts"]:
    col, pts = stored.get(a["user"], (-1, -1))
    lost += (col < a["col"]) + (pts < a["points"])
print(f"two-hosts: {load['acknowledged']} saves acknowledged, {lost} of them lost; "
      f"{load['retried']} requests retried, {load['failed']} failed after their retry; "
      f"{load['requests']} requests, p50 {load['p50_ms']} ms, p99 {load['p99_ms']} ms, max {load['max_ms']} ms")
sys.exit(1 if lost else 0)
PY
