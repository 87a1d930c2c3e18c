#!/bin/sh
# im-cold-start-prepare.sh BASE FLOW_DIR: Lucy's "Hi Lily [):]" waits on the IM server for the demo pupil; then
# the IM server is paused, to be started again (same ports and data) once the flow has seen the connection bar:
# its screenshot im-cold-start/connecting, taken after the bar showed, is the sign. Runs under run-demo-flow.sh,
# whose IM server lives in $PARLORA_DATA/../im; the restarted server ends with that runner ($PPID) at the latest.
set -eu
"$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" --as parlora_1002 send parlora_1001 "Hi Lily [):]" > /dev/null
root=$(cd "$(dirname "$0")/../.." && pwd)
im=$(cd "$PARLORA_DATA/../im" && pwd)
seen="$PARLORA_SCREENSHOTS/im-cold-start/connecting.png"
rm -f "$seen" # one of an earlier run into the same folder
"$root/scripts/im-server.sh" pause "$im"
# The run folder goes when the runner ends, so a flow that failed before the bar leaves no server behind.
(while [ ! -e "$seen" ]; do [ -d "$im" ] || exit 0; sleep 0.2; done
 IM_SERVER_OWNER=$PPID "$root/scripts/im-server.sh" restart "$im") > /dev/null 2>&1 < /dev/null &
