#!/bin/sh
# test-entry-recordings.sh BASE FLOW_DIR
# The two microphone recordings of test-entry.yaml, 44.1 kHz mono 16-bit beside the flow: silence5.wav (a dead
# microphone) and speech5.wav (the check's sample sentence spoken by speechfixture, at a normal level).
# BASE (the school server's address) is not needed.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
dir=$2
sox -R -n -r 44100 -c 1 -b 16 -e signed-integer "$dir/silence5.wav" trim 0 5.5 || exit 1
"$build/bin/speechfixture" "Hello! How are you? Hi! I'm fine, thank you." en-us "$dir/spoken.wav" "$dir/spoken.meta" \
    > /dev/null || exit 1
sox -R "$dir/spoken.wav" "$dir/spoken.wav" -r 44100 -c 1 -b 16 -e signed-integer "$dir/speech5.wav" \
    norm -6 pad 0 1 trim 0 5.5 || exit 1
rm -f "$dir/spoken.wav" "$dir/spoken.meta"
