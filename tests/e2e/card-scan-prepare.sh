#!/bin/sh
# card-scan-prepare.sh BASE FLOW_DIR: puts the demo's blank sheet and the demo pupil's drawn card beside the flow,
# and a card drawn by cardgen that the camera sees blurred (sigma 6 pixels), which the reader refuses as blurred.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
cards=$build/demo/cards
cp "$cards/blank.png" "$cards/demo-3101.png" "$2/" &&
  "$build/bin/cardgen" --out "$2/blurred.png" --seed 90 --blur 6 > /dev/null
