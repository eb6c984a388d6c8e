#!/usr/bin/env bash
# The report page of mofu-sim: a collect run and a versus run into one folder make one page with every
# plot of both, each plot file there; a run with --compare stands the other folder's plots beside its
# own; and the same seeds write the same page.
# Usage: check-report.sh MOFU_SIM WORKDIR
set -uo pipefail
sim=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {
  "$@" >"$work/out" 2>"$work/err" || bad "exit $? from: $* ($(cat "$work/err"))"
}

run "$sim" collect --games 3 --creature 6,20 --policy hint,random --out "$work/a" --jobs 2
run "$sim" versus --battles 2 --pairing 22:13 --pairing 13:22 --out "$work/a" --jobs 2
page="$work/a/report.html"
[ -s "$page" ] || bad "no report page"
for plot in find_all found taps_left points points_hour frames versus_rates versus_win versus_battles; do
  grep -q "plots/$plot.svg" "$page" || bad "the page does not show $plot"
  grep -q "<svg" "$work/a/plots/$plot.svg" 2>/dev/null || bad "no plot $plot.svg"
done
grep -q "collect" "$work/a/summary.csv" && grep -q "versus" "$work/a/summary.csv" || bad "the summary lost a mode"
grep -q "seeds 1..3" "$page" || bad "the page does not say the collect seeds"

echo '{"6": {"bullet": 9}}' >"$work/cat.json"
run "$sim" collect --games 3 --creature 6,20 --policy hint,random --out "$work/b" --catalogue "$work/cat.json" \
  --compare "$work/a"
grep -q "plots/compare-find_all.svg" "$work/b/report.html" || bad "the compared run's plots are not beside"
[ -s "$work/b/plots/compare-found.svg" ] || bad "no compared plot file"
grep -q 'catalogue changed: {&quot;6&quot;: {&quot;bullet&quot;: 9}}' "$work/b/report.html" ||
  bad "the page does not say the catalogue change"

run "$sim" collect --games 3 --creature 6,20 --policy hint,random --out "$work/c" --jobs 1
cmp -s "$work/a/plots/found.svg" "$work/c/plots/found.svg" || bad "the same seeds drew another plot"

[ "$failures" -eq 0 ] && echo "report: all checks passed"
exit $((failures > 0))
