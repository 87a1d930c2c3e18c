#!/bin/sh
# stranger-guessing-prepare.sh BASE FLOW_DIR: leaves a stranger behind who, once the flow has signed the demo pupil
# out (its screenshot stranger-guessing/signed-out is the sign), sends a wrong password for her to the school BASE
# every second for 90 s, as any client can. When the school first tells him to wait (result -4: the account is
# held), he leaves the file $PARLORA_DATA/stranger-held-the-account for the flow to wait for. Runs under
# run-demo-flow.sh; the stranger ends with his 90 s, or when the run's data folder goes.
set -eu
base=$1
seen="$PARLORA_SCREENSHOTS/stranger-guessing/signed-out.png"
held="$PARLORA_DATA/stranger-held-the-account"
rm -f "$seen" "$held" # of an earlier run into the same folder
webcall="$(dirname "$0")/webcall.py"
(while [ ! -e "$seen" ]; do [ -d "$PARLORA_DATA" ] || exit 0; sleep 0.2; done
 guess=0
 while [ "$guess" -lt 90 ] && [ -d "$PARLORA_DATA" ]; do
     case $(python3 "$webcall" "$base" parloraLogin parlora demo "guess$guess") in *"'result':-4"*) touch "$held" ;; esac
     guess=$((guess + 1))
     sleep 1
 done) > /dev/null 2>&1 < /dev/null &
