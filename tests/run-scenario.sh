#!/usr/bin/env bash
# Plays one driver script headless in an empty data folder. Optional first lines of the script
# "#! flags: ..." add program flags (a clock, a seed, a starting scene).
set -eu
bin=$1 script=$2 data=$3
rm -rf "$data" && mkdir -p "$data"
flags=$(sed -n 's/^#! flags: //p' "$script" | tr '\n' ' ')
# shellcheck disable=SC2086
# No rival players unless a script asks for them: a scenario's cloud holds only what it plants.
exec "$bin" --headless --data-dir "$data" --seed 1 --clock "2026/12/22 10:00:00" --rivals 0 $flags --script "$script"
