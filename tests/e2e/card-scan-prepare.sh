#!/bin/sh
# card-scan-prepare.sh BASE FLOW_DIR: puts the demo's blank sheet and the demo pupil's drawn card beside the flow.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cards=${PARLORA_BUILD:-$root/build}/demo/cards
cp "$cards/blank.png" "$cards/demo-3101.png" "$2/"
