#!/bin/sh
# friends-prepare.sh SERVER_URL FLOW_FOLDER: before the flow, Tom asks the demo pupil to be friends and Lucy
# writes to her, through imtool on the flow's IM server ($PARLORA_BUILD, $PARLORA_DATA and $PARLORA_CONFIG
# come from run-demo-flow.sh).
set -u
imtool="$PARLORA_BUILD/bin/imtool"
"$imtool" --data "$PARLORA_DATA" --as parlora_1003 request parlora_1001 "tom|parlora_1001" || exit 1
"$imtool" --data "$PARLORA_DATA" --as parlora_1002 send parlora_1001 "Hi Lily" || exit 1
