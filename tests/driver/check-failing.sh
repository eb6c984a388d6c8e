#!/usr/bin/env bash
# A failing script must exit non-zero and name its line, its command and the value seen.
set -u
bin=$1 script=$2 data=$3
rm -rf "$data" && mkdir -p "$data"
err=$("$bin" --headless --data-dir "$data" --seed 1 --scene layer --script "$script" 2>&1 >/dev/null)
status=$?
echo "$err"
[ "$status" -ne 0 ] || { echo "expected a non-zero exit, got 0"; exit 1; }
echo "$err" | grep -q "failing_expect.txt:3: expect LayerDemo.touches == 5: saw 0" || { echo "no line number or value"; exit 1; }
