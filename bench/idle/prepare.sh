#!/bin/sh
# prepare.sh BASE FLOW_DIR: before the idle benchmark's walk, Lucy (parlora_1002) sends the demo pupil one text,
# so that the chat list has a conversation to open. Runs under tests/e2e/run-demo-flow.sh, which sets
# PARLORA_BUILD, PARLORA_DATA and PARLORA_CONFIG.
set -u
"$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" --as parlora_1002 send parlora_1001 "Hi Lily" > /dev/null
