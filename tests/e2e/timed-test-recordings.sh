#!/bin/sh
# timed-test-recordings.sh BASE FLOW_DIR
# The recordings of timed-test.yaml beside the flow, 44.1 kHz mono 16-bit, spoken by speechfixture:
# speech5.wav (the microphone check's sample sentence at a normal level, as test-entry.yaml's) and
# answers.wav (a pupil's answer, what every recording window of the test captures).
# BASE (the school server's address) is not needed.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
dir=$2
speak() {  # speak TEXT OUT.wav SECONDS
    "$build/bin/speechfixture" "$1" en-us "$dir/spoken.wav" "$dir/spoken.meta" > /dev/null || return 1
    sox -R "$dir/spoken.wav" -r 44100 -c 1 -b 16 -e signed-integer "$dir/$2" norm -6 pad 0 1 trim 0 "$3" || return 1
    rm -f "$dir/spoken.wav" "$dir/spoken.meta"
}
speak "Hello! How are you? Hi! I'm fine, thank you." speech5.wav 5.5 || exit 1
speak "Good morning, Miss White. My bag is blue." answers.wav 4 || exit 1
