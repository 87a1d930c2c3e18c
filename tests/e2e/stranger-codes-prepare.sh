#!/bin/sh
# stranger-codes-prepare.sh BASE FLOW_DIR: leaves a stranger behind who sends the school BASE wrong codes for the
# demo pupil's reset, as any client can, at the flow's own steps: once the flow has asked for her code (its
# screenshot stranger-codes/code-asked), six at once (more than a code's tries), then the file
# $PARLORA_DATA/stranger-sent-codes; once she has typed the code her parent got (stranger-codes/code-typed), one
# more, just before she sends it, then the file $PARLORA_DATA/stranger-sent-again. Runs under run-demo-flow.sh; the
# stranger ends after his last code, or when the run's data folder goes.
set -eu
base=$1
shots="$PARLORA_SCREENSHOTS/stranger-codes"
sent="$PARLORA_DATA/stranger-sent-codes"
again="$PARLORA_DATA/stranger-sent-again"
rm -f "$shots/code-asked.png" "$shots/code-typed.png" "$sent" "$again" # of an earlier run into the same folder
. "$(dirname "$0")/stranger.sh"
reset() { # a reset of the demo pupil's password with a wrong code and a made-up request token
    python3 "$webcall" "$base" resetPassword parlora demo Evil2026 "$(printf '%06d' "$1")" "$(printf '%032d' "$1")" > /dev/null || true
}
(until_sign "$shots/code-asked.png"
 for guess in 1 2 3 4 5 6; do reset "$guess"; done
 touch "$sent"
 until_sign "$shots/code-typed.png"
 reset 7
 touch "$again") > /dev/null 2>&1 < /dev/null &
