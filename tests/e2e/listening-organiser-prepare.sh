#!/bin/sh
# listening-organiser-prepare.sh BASE FLOW_DIR: draws link.png, the QR code of the demo link MP3 on the server,
# with a wide white margin so that the code lies inside the scanner's rectangle of interest.
set -u
printf '%s' "$1/listening/links/Unit%203.part.mp3" | qrencode -s 6 -m 14 -o "$2/link.png"
