#!/bin/sh
# stranger-codes-prepare.sh BASE FLOW_DIR: leaves a stranger behind who, once the flow has asked for the demo
# pupil's reset code (its screenshot stranger-codes/code-asked is the sign), sends the school BASE wrong codes for her
# reset, as any client can: six at once (more than a code's tries), then one every 10 s for 90 s. After the first
# six he leaves the file $PARLORA_DATA/stranger-sent-codes for the flow to wait for. Runs under run-demo-flow.sh; the
# stranger ends with his 90 s, or when the run's data folder goes.
set -eu
base=$1
seen="$PARLORA_SCREENSHOTS/stranger-codes/code-asked.png"
sent="$PARLORA_DATA/stranger-sent-codes"
rm -f "$seen" "$sent" # of an earlier run into the same folder
webcall="$(dirname "$0")/webcall.py"
reset() { # a reset of the demo pupil's password with a wrong code and a made-up request token
    python3 "$webcall" "$base" resetPassword parlora demo Evil2026 "$(printf '%06d' "$1")" "$(printf '%032d' "$1")" > /dev/null || true
}
(while [ ! -e "$seen" ]; do [ -d "$PARLORA_DATA" ] || exit 0; sleep 0.2; done
 for guess in 1 2 3 4 5 6; do reset "$guess"; done
 touch "$sent"
 guess=7
 while [ "$guess" -lt 16 ] && [ -d "$PARLORA_DATA" ]; do
     sleep 10
     reset "$guess"
     guess=$((guess + 1))
 done) > /dev/null 2>&1 < /dev/null &
