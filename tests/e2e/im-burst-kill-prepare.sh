#!/bin/sh
# im-burst-kill-prepare.sh BASE FLOW_DIR: Lucy (parlora_1002) leaves the demo pupil "hello" while the pupil is
# away; in the background she waits until the pupil says "ready" in their chat to send 2,000 texts "live 1" ..
# "live 2000" at once, and the application is killed (KILL) as soon as its store holds the first of them, the
# rest still on their way. FLOW_DIR/kill.log tells how many were stored at the kill, FLOW_DIR/live-burst.log ends
# with "sent" once the burst went out. Once the restarted application has stored all 2,000, Lucy says "all
# stored". Runs under run-demo-flow.sh --restart.
set -eu
dir=$2
imtool() { "$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" "$@"; }
imtool --as parlora_1002 send parlora_1001 "hello" > /dev/null
(
    if imtool --as parlora_1002 receive --expect ready --timeout 600 > /dev/null &&
        imtool --as parlora_1002 --timeout 300 send-many parlora_1001 2000 live > /dev/null; then
        echo sent
    else
        echo failed
    fi
) > "$dir/live-burst.log" 2>&1 < /dev/null &
. "$(dirname "$0")/im-burst-kill-watch.sh"
kill_at_first_stored live
