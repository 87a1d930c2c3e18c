#!/bin/sh
# timed-test-stall-prepare.sh BASE FLOW_DIR: the recordings of timed-test-recordings.sh, then the application
# of the run frozen for $TIMED_TEST_STALL_SECONDS seconds (kill -STOP, then -CONT) as soon as the flow
# (timed-test-stall-5s.yaml or timed-test-stall-15s.yaml) has written the file timed-test-stall.freeze beside
# the data folder, which it does once the player shows the audio at (or past) 5 or 15 s. The file lies in the
# run's own folder, so runs side by side (one shared $SCREENSHOT_DIR too) never freeze each other's application.
# Runs under run-demo-flow.sh, which starts the application as its own child ($PPID's); the file
# timed-test-stall.frozen beside the data folder tells check-timed-test-stall.sh the freeze happened. Nothing
# waits on when the flow fails before the sign, as the flow's folder goes with the runner.
set -eu
sh "$(dirname "$0")/timed-test-recordings.sh" "$@"
flow=$2
sign="$PARLORA_DATA/../timed-test-stall.freeze"
(while [ ! -e "$sign" ]; do [ -d "$flow" ] || exit 0; sleep 0.02; done
 app=$(pgrep -P "$PPID" -x parlora) || exit 0
 kill -STOP "$app" && sleep "$TIMED_TEST_STALL_SECONDS"
 kill -CONT "$app" && touch "$PARLORA_DATA/../timed-test-stall.frozen") > /dev/null 2>&1 < /dev/null &
