#!/bin/sh
# card-scan-prepare.sh BASE FLOW_DIR: puts the demo's blank sheet and the demo pupil's drawn card beside the flow,
# a card drawn by cardgen that the camera sees blurred (sigma 6 pixels), which the reader refuses as blurred, and
# the demo pupil's card filled lightly in pencil and photographed a little soft (sigma 2 pixels), which it reads.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
cards=$build/demo/cards
blanks=$(printf '%090d' 0 | tr 0 -)
cp "$cards/blank.png" "$cards/demo-3101.png" "$2/" &&
  "$build/bin/cardgen" --out "$2/blurred.png" --seed 90 --blur 6 > /dev/null &&
  "$build/bin/cardgen" --out "$2/demo-3101-soft-pencil.png" --seed 1 --number 0000001001 \
    --answers "ABCACBAD-A$blanks" --light-pencil --blur 2.0 > /dev/null
