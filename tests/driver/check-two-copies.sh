#!/usr/bin/env bash
# Two copies of the game on one data folder: while the first runs, a second start says so, exits with
# its own status and changes nothing in the folder; once the first is gone (killed), a start plays.
set -u
bin=$1 data=$2
rm -rf "$data" && mkdir -p "$data"
"$bin" --headless --data-dir "$data" --seed 1 --frames 100000000 >/dev/null 2>&1 &
first=$!
trap 'kill -9 $first 2>/dev/null' EXIT
for _ in $(seq 100); do
  [ -f "$data/save.db" ] && ! flock -n "$data/lock" true 2>/dev/null && break
  sleep 0.1
done
flock -n "$data/lock" true 2>/dev/null && { echo "the first copy does not hold the folder"; exit 1; }
# Frozen, so that whatever changes in the folder is the second copy's doing.
kill -STOP $first
sleep 0.2
before=$(cd "$data" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort)
"$bin" --headless --data-dir "$data" --seed 2 --frames 10 >"$data.out" 2>"$data.err"
status=$?
after=$(cd "$data" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort)
[ $status = 4 ] || { echo "the second copy exited $status, not 4"; cat "$data.err"; exit 1; }
grep -q "already running in this folder" "$data.err" || { echo "the second copy did not say why:"; cat "$data.err"; exit 1; }
[ "$before" = "$after" ] || { echo "the second copy changed the folder:"; diff <(echo "$before") <(echo "$after"); exit 1; }
kill -9 $first
wait $first 2>/dev/null
"$bin" --headless --data-dir "$data" --seed 3 --frames 10 || { echo "a start after the first was killed failed"; exit 1; }
echo ok
