#!/usr/bin/env bash
# mofu-admin on the embedded service of a data folder, and (when SERVER_DIR holds a running test
# server) on the server: accounts, ranking records, the printed ranking, the version record, seeding,
# and clear refusals of bad arguments.
# Usage: check-admin.sh MOFU_ADMIN WORKDIR [SERVER_DIR]
set -uo pipefail
admin=$1
work=$2
server_dir=${3:-}
rm -rf "$work"
mkdir -p "$work"
failures=0
# This week's and last week's Mondays, and this week's Tuesday: a server takes weeks near its clock.
read -r w0 w1 tue < <(python3 -c '
import datetime as d
m = d.date.today() - d.timedelta(days=d.date.today().weekday())
print(*(x.strftime("%Y/%m/%d") for x in (m, m - d.timedelta(7), m + d.timedelta(1))))')
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS "what" command...   (stderr kept in $work/err, stdout in $work/out)
expect() {
  local want=$1 what=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || bad "$what: exit $got, wanted $want; stderr: $(cat "$work/err")"
}
same() {  # same "what" FILE EXPECTED-TEXT
  local got
  got=$(cat "$2")
  [ "$got" = "$3" ] || bad "$1: got
$got
wanted
$3"
}

ranking_flow() {  # ranking_flow "label" cloud-args...
  local label=$1
  shift
  expect 0 "$label add-player a" "$admin" "$@" add-player "あい" --team 1,2,3,4,5 --col 12
  expect 0 "$label add-player b" "$admin" "$@" add-player "べる" --team 6,7,8,9,10
  expect 0 "$label add-player c" "$admin" "$@" add-player "しー" --team 11,12,13,14,15 --col 3
  expect 0 "$label add-rank a" "$admin" "$@" add-rank "あい" --week $w0 --col 50 --ver 5
  expect 0 "$label add-rank b" "$admin" "$@" add-rank "べる" --week $w0 --col 70 --ver 0
  expect 0 "$label add-rank c" "$admin" "$@" add-rank "しー" --week $w0 --col 50 --ver 9
  expect 0 "$label add-rank c, another week" "$admin" "$@" add-rank "しー" --week $w1 --col 999 --ver 999
  expect 0 "$label ranking collect" "$admin" "$@" ranking --week $w0 --mode 1
  # Equal points share a rank; the earlier record comes first.
  same "$label collect ranking" "$work/out" "$(printf '1\tべる\t70\n2\tあい\t50\n2\tしー\t50')"
  expect 0 "$label ranking versus" "$admin" "$@" ranking --week $w0 --mode 2
  same "$label versus ranking" "$work/out" "$(printf '1\tしー\t9\n2\tあい\t5\n3\tべる\t0')"
  expect 1 "$label add-rank of nobody" "$admin" "$@" add-rank "だれ" --week $w0 --col 1 --ver 1
  grep -q "no player named" "$work/err" || bad "$label: add-rank of nobody says why"
  expect 0 "$label ranking of an empty week" "$admin" "$@" ranking --week 2020/01/06 --mode 1
  same "$label empty week" "$work/out" ""
}

# --- bad arguments ----------------------------------------------------------------------------
d="$work/data"
expect 2 "no command" "$admin" --data-dir "$d"
expect 2 "no cloud named" "$admin" ranking --week $w0 --mode 1
grep -q -- "--data-dir" "$work/err" || bad "no cloud named: says how to name one"
expect 2 "both clouds" "$admin" --data-dir "$d" --server http://127.0.0.1:9/parse version 3
expect 2 "a team of three" "$admin" --data-dir "$d" add-player x --team 1,2,3
expect 2 "a creature 21" "$admin" --data-dir "$d" add-player x --team 1,2,3,4,21
grep -q -- "--team" "$work/err" || bad "a creature 21: names --team"
expect 2 "a Tuesday" "$admin" --data-dir "$d" ranking --week $tue --mode 1
expect 2 "mode 3" "$admin" --data-dir "$d" ranking --week $w0 --mode 3
expect 2 "negative points" "$admin" --data-dir "$d" add-rank x --week $w0 --col -1 --ver 0
expect 2 "seed of none" "$admin" --data-dir "$d" seed 0
expect 2 "an unknown command" "$admin" --data-dir "$d" frobnicate

# --- the embedded service ---------------------------------------------------------------------
ranking_flow embedded --data-dir "$d" --rivals 0
expect 0 "embedded version" "$admin" --data-dir "$d" version 13
stored=$(python3 -c '
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for (data,) in db.execute("SELECT data FROM records WHERE cls = ? AND id = ?", ("vrec", "mofuVersionRec01")):
    print(json.loads(data).get("and"))' "$d/cloud.db")
[ "$stored" = "13" ] || bad "embedded version: the version record holds $stored"
# A new cloud.db gets the rivals asked for, with ranking records of the weeks asked about.
expect 0 "three rivals" "$admin" --data-dir "$work/rivals" --rivals 3 ranking --week $w0 --mode 1
[ "$(wc -l < "$work/out")" -eq 3 ] || bad "three rivals: $(wc -l < "$work/out") ranking rows"
expect 2 "rivals on a server" "$admin" --server http://127.0.0.1:9/parse --rivals 3 ranking --week $w0 --mode 1
expect 0 "embedded seed" "$admin" --data-dir "$work/seed1" --rivals 0 seed 4 --seed 7
week=$(python3 -c 'import datetime; t = datetime.date.today(); print((t - datetime.timedelta(days=t.weekday())).strftime("%Y/%m/%d"))')
expect 0 "seeded ranking" "$admin" --data-dir "$work/seed1" --rivals 0 ranking --week "$week" --mode 1
cp "$work/out" "$work/seed1.txt"
[ "$(wc -l < "$work/seed1.txt")" -eq 4 ] || bad "seed 4: $(wc -l < "$work/seed1.txt") ranking rows"
expect 0 "embedded seed again" "$admin" --data-dir "$work/seed2" --rivals 0 seed 4 --seed 7
expect 0 "seeded ranking again" "$admin" --data-dir "$work/seed2" --rivals 0 ranking --week "$week" --mode 1
cmp -s "$work/out" "$work/seed1.txt" || bad "the same seed seeds the same players"

# --- a server ---------------------------------------------------------------------------------
if [ -n "$server_dir" ] && [ -f "$server_dir/env" ]; then
  url=$(sed -n 's/^export MOFU_SERVER_URL=//p' "$server_dir/env")
  app=$(sed -n 's/^export MOFU_APP_ID=//p' "$server_dir/env")
  key=$(sed -n 's/^export MOFU_CLIENT_KEY=//p' "$server_dir/env")
  master=$(cat "$server_dir/master.key")
  purge() {
    for cls in _User _Session rank00 vrec; do
      curl -fsS -X DELETE -H "X-Parse-Application-Id: $app" -H "X-Parse-Master-Key: $master" "$url/purge/$cls" >/dev/null
    done
  }
  purge
  export MOFU_APP_ID=$app MOFU_CLIENT_KEY=$key
  MOFU_MASTER_KEY="" expect 1 "server version without the master key" "$admin" --server "$url" version 13
  grep -q "MOFU_MASTER_KEY" "$work/err" || bad "server version without the master key: says what is missing"
  MOFU_MASTER_KEY="" MOFU_MASTER_KEY_FILE="$server_dir/master.key" expect 0 "server version with the key's file" \
    "$admin" --server "$url" version 12
  export MOFU_MASTER_KEY=$master
  ranking_flow server --server "$url"
  expect 0 "server version" "$admin" --server "$url" version 13
  and=$(curl -fsS -H "X-Parse-Application-Id: $app" -H "X-Parse-Client-Key: $key" "$url/classes/vrec/mofuVersionRec01" |
    python3 -c 'import json,sys; print(json.load(sys.stdin).get("and"))')
  [ "$and" = "13" ] || bad "server version: the version record holds $and"
  purge  # the ranking flow's records are of this week too
  expect 0 "server seed" "$admin" --server "$url" seed 4 --seed 7
  expect 0 "server seeded ranking" "$admin" --server "$url" ranking --week "$week" --mode 1
  cmp -s "$work/out" "$work/seed1.txt" || bad "the server seeds the same players as the embedded service"
  purge
  expect 0 "server seed of last week" "$admin" --server "$url" seed 4 --seed 7 --week "$w1"
  expect 0 "last week's seeded ranking" "$admin" --server "$url" ranking --week "$w1" --mode 1
  cmp -s "$work/out" "$work/seed1.txt" || bad "seed --week seeds that week"
  expect 0 "this week after seeding last week" "$admin" --server "$url" ranking --week "$w0" --mode 1
  same "seed --week leaves this week alone" "$work/out" ""
  grep -rq "$master" "$work" && bad "the master key was printed"
  unset MOFU_MASTER_KEY
elif [ -n "$server_dir" ]; then
  echo "server part skipped: $(cat "$server_dir/skip" 2>/dev/null || echo "no test server")"
fi

[ "$failures" -eq 0 ] && echo "mofu-admin: all checks passed"
exit $((failures > 0))
