#!/bin/sh
# im-first-sign-in-kill-prepare.sh BASE FLOW_DIR: while the demo pupil has never signed in on this home, Lucy
# (parlora_1002) leaves "hello" and 2,000 texts "waiting 1" .. "waiting 2000"; the application is killed (KILL) at
# its first sign-in as soon as its store holds the first of them, the rest on their way or still with the server.
# FLOW_DIR/kill.log tells how many were stored at the kill; FLOW_DIR/burst-prefix names the texts for
# check-im-burst-kill.sh. Once the restarted application has stored all 2,000, Lucy says "all stored". Runs under
# run-demo-flow.sh --restart.
set -eu
dir=$2
imtool() { "$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" "$@"; }
echo waiting > "$dir/burst-prefix"
imtool --as parlora_1002 send parlora_1001 "hello" > /dev/null
imtool --as parlora_1002 --timeout 300 send-many parlora_1001 2000 waiting > /dev/null
. "$(dirname "$0")/im-burst-kill-watch.sh"
kill_at_first_stored waiting
