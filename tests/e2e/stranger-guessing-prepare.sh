#!/bin/sh
# stranger-guessing-prepare.sh BASE FLOW_DIR: leaves a stranger behind who sends the school BASE wrong passwords for
# the demo pupil, as any client can, at the flow's own steps: once the flow has signed her out (its screenshot
# stranger-guessing/signed-out), one after another until the school tells him to wait (result -4: the account is
# held), then the file $PARLORA_DATA/stranger-held-the-account; once she has typed her password again
# (stranger-guessing/password-typed), one more, just before she signs in, then the file
# $PARLORA_DATA/stranger-guessed-again. Runs under run-demo-flow.sh; the stranger ends after his last guess, or when
# the run's data folder goes.
set -eu
base=$1
shots="$PARLORA_SCREENSHOTS/stranger-guessing"
held="$PARLORA_DATA/stranger-held-the-account"
again="$PARLORA_DATA/stranger-guessed-again"
rm -f "$shots/signed-out.png" "$shots/password-typed.png" "$held" "$again" # of an earlier run into the same folder
. "$(dirname "$0")/stranger.sh"
guess() { python3 "$webcall" "$base" parloraLogin parlora demo "guess$1"; }
(until_sign "$shots/signed-out.png"
 tries=0
 until case $(guess "$tries") in *"'result':-4"*) true ;; *) false ;; esac; do
     tries=$((tries + 1))
     [ "$tries" -lt 1000 ] && [ -d "$PARLORA_DATA" ] || exit 0
 done
 touch "$held"
 until_sign "$shots/password-typed.png"
 guess again > /dev/null
 touch "$again") > /dev/null 2>&1 < /dev/null &
