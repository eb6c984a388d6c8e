#!/usr/bin/env bash
# The program's own outputs: a JSON dump after 120 frames, a PNG screenshot, refusal of bad flags.
set -eu
bin=$1 data=$2
rm -rf "$data" && mkdir -p "$data"
"$bin" --headless --data-dir "$data" --seed 1 --frames 120 --dump "$data/out.json"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["frame"]==120, d["frame"]; assert d["objects"], "no objects"; assert "fields" in d' "$data/out.json"
"$bin" --headless --data-dir "$data" --seed 1 --frames 10 --screenshot "$data/f.png"
head -c 8 "$data/f.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a"
if "$bin" --headless --data-dir "$data" --clock "yesterday" --frames 1 2>/dev/null; then echo "a bad --clock was taken"; exit 1; fi
if "$bin" --headless --data-dir "$data" --scene nowhere --frames 1 2>/dev/null; then echo "an unknown scene was taken"; exit 1; fi
# A first start makes the data folder private to this account, and the device id with it.
"$bin" --headless --data-dir "$data/first/mofu" --seed 1 --frames 2
[ "$(stat -c %a "$data/first/mofu")" = 700 ] || { echo "data folder is $(stat -c %a "$data/first/mofu")"; exit 1; }
for f in save.db device-id; do
  [ -f "$data/first/mofu/$f" ] || { echo "no $f after the first start"; exit 1; }
  [ "$(stat -c %a "$data/first/mofu/$f")" = 600 ] || { echo "$f is $(stat -c %a "$data/first/mofu/$f")"; exit 1; }
done
echo ok
