#!/usr/bin/env bash
# The server as an operator runs it (scripts/server-start and -stop on a folder of its own): export
# lines for eval, the same ports after a restart, no secret in any server process's environment,
# the key and password files of mode 0600, and a log of one line per event with nothing routine
# in it. Usage: operator.sh MOFU SERVER_DIR WORKDIR   (SERVER_DIR: the test server, for its skip)
set -uo pipefail
mofu=$1 test_server=$2 work=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f "$test_server/env" ]; then
  echo "operator checks skipped: $(cat "$test_server/skip" 2>/dev/null || echo "no test server")"
  exit 0
fi
failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }
dir="$work/server"
"$root/scripts/server-stop" "$dir" >/dev/null 2>&1
# The cluster stays from one run to the next (a new one would flush a whole database to the disk
# every run, the other tests' noise); the log, the accounts and the phone start empty.
find "$work" -mindepth 1 -maxdepth 1 ! -name server -exec rm -rf {} + 2>/dev/null
mkdir -p "$work"
rm -f "$dir/parse.log"
trap '"$root/scripts/server-stop" "$dir" >/dev/null 2>&1' EXIT

out=$(MOFU_SERVER_WORKERS=2 "$root/scripts/server-start" "$dir" 2>"$work/start.err") || { cat "$work/start.err"; exit 1; }
[ "$(grep -c '^export MOFU_[A-Z_]*=' <<<"$out")" -eq 4 ] || bad "server-start prints four export lines: $out"
grep -v '^export ' <<<"$out" | grep -q . && bad "server-start prints only export lines: $out"
url=$( (eval "$out"; sh -c 'echo "$MOFU_SERVER_URL"') )
[ -n "$url" ] || bad "eval of server-start's output exports MOFU_SERVER_URL to the programs it starts"

for f in master.key db.key pgpass; do
  [ "$(stat -c %a "$dir/$f")" = 600 ] || bad "$f has mode $(stat -c %a "$dir/$f")"
done
secret=$(cat "$dir/db.key")
for p in $(pgrep -f "$root/server/index.js"); do
  tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -q "$secret" && bad "the database password is in the environment of process $p"
done

curl -fsS -X DELETE -H "X-Parse-Application-Id: mofu" -H "X-Parse-Master-Key: $(cat "$dir/master.key")" \
  "$url/purge/_User" >/dev/null || bad "the accounts of an earlier run were purged"

# A new device signs in (its first log-in fails, as every new device's does).
"$mofu" --headless --frames 800 --data-dir "$work/phone" --server "$url" >"$work/phone.log" 2>&1 || bad "the game ran: $(cat "$work/phone.log")"
users=$(curl -fsS -H "X-Parse-Application-Id: mofu" -H "X-Parse-Master-Key: $(cat "$dir/master.key")" \
  "$url/classes/_User?limit=10" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["results"]))')
[ "$users" = 1 ] || bad "the device signed up: $users accounts"

# A restart keeps the URL: every running game stays pointed at the server.
"$root/scripts/server-stop" "$dir"
again=$(MOFU_SERVER_WORKERS=2 "$root/scripts/server-start" "$dir" 2>>"$work/start.err") || bad "a restart: $(cat "$work/start.err")"
[ "$again" = "$out" ] || bad "a restart prints other lines:
$again
after
$out"
"$root/scripts/server-stop" "$dir"
log=$(cat "$dir/parse.log")
grep -q 'Parse error' <<<"$log" && bad "the log has a raw service error line: $(grep 'Parse error' <<<"$log")"
grep -q 'Termination signal' <<<"$log" && bad "the log has the service's own stop message"
grep -qv '^[0-9-]*T[0-9:.]*Z [a-z]*: ' <<<"$log" && bad "a log line is not one event: $(grep -v '^[0-9-]*T[0-9:.]*Z [a-z]*: ' <<<"$log" | head -3)"
# Two starts and two stops, one line each, the first run's kept through the restart.
[ "$(grep -c 'mofu-server: listening' <<<"$log")" = 2 ] || bad "a start is one line, kept after a restart: $log"
[ "$(grep -c 'mofu-server: stopping' <<<"$log")" = 2 ] || bad "a stop is one line: $log"

# A port another program holds is said, not silently replaced.
. "$dir/ports"
python3 -c 'import socket,sys,time; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1",int(sys.argv[1]))); s.listen(); time.sleep(30)' "$parse_port" &
holder=$!
sleep 0.5
MOFU_SERVER_WORKERS=2 "$root/scripts/server-start" "$dir" >/dev/null 2>"$work/taken.err" && bad "a start on a taken port succeeded"
grep -q "port $parse_port .* is taken" "$work/taken.err" || bad "a taken port is said: $(cat "$work/taken.err")"
kill "$holder" 2>/dev/null

[ "$failures" -eq 0 ] && echo "operator checks: all passed"
exit $((failures > 0))
