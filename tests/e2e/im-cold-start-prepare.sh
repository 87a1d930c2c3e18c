#!/bin/sh
# im-cold-start-prepare.sh BASE FLOW_DIR: Lucy's "Hi Lily [):]" waits on the IM server for the demo pupil; then
# the IM server is stopped, to be started again (same ports and data) 20 s later, while the flow has signed in
# and looks at its messages. Runs under run-demo-flow.sh, whose IM server lives in $PARLORA_DATA/../im.
set -eu
"$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" --as parlora_1002 send parlora_1001 "Hi Lily [):]" > /dev/null
root=$(cd "$(dirname "$0")/../.." && pwd)
im=$(cd "$PARLORA_DATA/../im" && pwd)
"$root/scripts/im-server.sh" stop "$im"
(sleep 20 && "$root/scripts/im-server.sh" restart "$im") > /dev/null 2>&1 < /dev/null &
