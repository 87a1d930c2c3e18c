#!/bin/sh
# timed-test-upload-kill-prepare.sh BASE FLOW_DIR: the recordings of timed-test-recordings.sh; the exam-score
# server reached through slow-link.py, which lets the first upload cross at 1,024 bytes a second and logs each
# step to slow-link.log beside the data folder; and the application killed (KILL) as soon as that log shows
# 2,000 bytes of the upload across, the rest still on its way. FLOW_DIR/kill.log tells where the kill met the
# upload. Runs under run-demo-flow.sh --restart.
set -eu
base=$1 flow=$2
sh "$(dirname "$0")/timed-test-recordings.sh" "$@"
run=$(dirname "$PARLORA_DATA")
link_log="$run/slow-link.log"
python3 "$(dirname "$0")/slow-link.py" "$base" "$run/slow-link.port" "$link_log" "$flow" "$PARLORA_APP_PID" \
    /parlora_examscore/SimplUploadFileServlet 1024 > /dev/null 2>&1 < /dev/null &
while [ ! -s "$run/slow-link.port" ]; do kill -0 $! 2>/dev/null || exit 1; sleep 0.05; done
link="http://127.0.0.1:$(cat "$run/slow-link.port")"
jq --arg link "$link" '.servers.examScore = $link' "$PARLORA_CONFIG" > "$PARLORA_CONFIG.new"
mv "$PARLORA_CONFIG.new" "$PARLORA_CONFIG"
# How many bytes of the first upload have crossed (0 before it begins).
crossed() { sed -n 's/^upload 1: \([0-9]*\) of .*/\1/p' "$link_log" 2>/dev/null | tail -1 | grep . || echo 0; }
(
    while [ ! -s "$PARLORA_APP_PID" ]; do [ -d "$flow" ] || exit 0; sleep 0.05; done
    while [ "$(crossed)" -lt 2000 ]; do [ -d "$flow" ] || exit 0; sleep 0.02; done
    kill -KILL "$(cat "$PARLORA_APP_PID")"
    echo "killed with $(crossed) bytes of the upload across"
) > "$flow/kill.log" 2>&1 < /dev/null &
