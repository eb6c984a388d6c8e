#!/usr/bin/env bash
# Two game processes with data folders of their own against one server: each signs in, uploads its
# name, team and week's points, and then finds the other as an opponent and counts it in the
# ranking; mofu-admin prints both in ranking order.
# Usage: two-devices.sh MOFU MOFU_ADMIN SERVER_DIR WORKDIR
set -uo pipefail
mofu=$1 admin=$2 server_dir=$3 work=$4
if [ ! -f "$server_dir/env" ]; then
  echo "two devices skipped: $(cat "$server_dir/skip" 2>/dev/null || echo "no test server")"
  exit 0
fi
url=$(sed -n 's/^export MOFU_SERVER_URL=//p' "$server_dir/env")
export MOFU_APP_ID=$(sed -n 's/^export MOFU_APP_ID=//p' "$server_dir/env")
export MOFU_CLIENT_KEY=$(sed -n 's/^export MOFU_CLIENT_KEY=//p' "$server_dir/env")
master=$(cat "$server_dir/master.key")
for cls in _User _Session rank00 vrec; do
  curl -fsS -X DELETE -H "X-Parse-Application-Id: $MOFU_APP_ID" -H "X-Parse-Master-Key: $master" "$url/purge/$cls" >/dev/null
done
rm -rf "$work"
mkdir -p "$work"
# Today and this week's Monday: the server takes only weeks near its own clock.
day=$(date +%Y/%m/%d)
monday=$(date -d "-$(( $(date +%u) - 1 )) days" +%Y/%m/%d)

# device NAME POINTS TEAM... : the script that signs in and uploads this device's player.
upload() {
  local name=$1 points=$2
  shift 2
  {
    echo "until BASE_bkend.bkend == false within 400"
    echo "until Main.scene == 2 within 400"
    # Past the first tutorial step, or the next start begins the player anew.
    echo "set Main.tutnum 1"
    echo "set Main.tut_s true"
    echo "set Main.myname \"$name\""
    echo "set Main.name_s true"
    local k=1
    for c in "$@"; do echo "set Main.user_card[$k] $c"; k=$((k + 1)); done
    echo "set Main.user_card_s true"
    # One finished collect game with these points for the week (no creature booked).
    echo "set Menu_mgr.mode 1"
    echo "set Menu_mgr.stage 0"
    echo "set Main.user_point[0] $points"
    echo "set Main.game_finish_s true"
    echo "until Main.name_s == false within 220"
    echo "until Main.game_finish_s == false within 220"
    echo "frames 120"
  }
}

# sees OTHER MY_POINTS MY_RANK : the script that searches for opponents and fetches the rank.
sees() {
  local other=$1 points=$2 rank=$3
  cat <<SCRIPT
until BASE_bkend.bkend == false within 400
until Main.scene == 2 within 400
# Start the search on a whole second so it skips no record (the milliseconds mod 4).
set Main.search_enemy true
until Main.search_enemy == false within 102
frames 100
clock "$day 11:00:00"
set Main.search_enemy true
frames 2
expect Main.enemy[1] == "$other"
set Menu_mgr.mode 1
set Main.user_point[0] $points
set Main.limit_r 1
until Main.rank[0] != 0 within 220
expect Main.rank[0] == $rank
SCRIPT
}

run() {  # run DEVICE SCRIPT
  "$mofu" --headless --data-dir "$work/$1" --server "$url" --clock "$day 10:00:00" --script "$2" >"$work/$1.log" 2>&1 ||
    { echo "FAIL: device $1 ($2):"; cat "$work/$1.log"; exit 1; }
}

upload "あいこ" 120 3 4 5 6 7 > "$work/a-up.txt"
upload "びーた" 50 8 9 10 11 12 > "$work/b-up.txt"
sees "あいこ" 50 2 > "$work/b-sees.txt"
sees "びーた" 120 1 > "$work/a-sees.txt"
run a "$work/a-up.txt"
run b "$work/b-up.txt"
run b "$work/b-sees.txt"
run a "$work/a-sees.txt"
MOFU_MASTER_KEY=$master "$admin" --server "$url" ranking --week "$monday" --mode 1 > "$work/ranking.txt" ||
  { echo "FAIL: mofu-admin ranking"; exit 1; }
want=$(printf '1\tあいこ\t120\n2\tびーた\t50')
[ "$(cat "$work/ranking.txt")" = "$want" ] || { echo "FAIL: ranking:"; cat "$work/ranking.txt"; exit 1; }
echo "two devices: each sees the other as an opponent and in the ranking"
