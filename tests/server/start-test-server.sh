#!/usr/bin/env bash
# Starts the server the server tests share, with the test suite's open classes. When node or
# PostgreSQL is missing the tests are skipped, and DIR/skip says why.
set -uo pipefail
dir=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$dir"
rm -f "$dir/skip"
"$root/scripts/server-stop" "$dir" >/dev/null 2>&1
out=$(MOFU_TEST_CLASSES=1 MOFU_SERVER_WORKERS=${MOFU_SERVER_WORKERS:-2} "$root/scripts/server-start" "$dir" 2>"$dir/start.err")
rc=$?
if [ $rc -eq 3 ]; then
  cat "$dir/start.err" > "$dir/skip"
  echo "SKIPPING the server tests: $(cat "$dir/skip")"
  exit 0
fi
cat "$dir/start.err" >&2
[ $rc -eq 0 ] && echo "$out"
exit $rc
