#!/bin/sh
# check-demo-lessons.sh DATA HOME: the school server kept one follow-read score report ("multiScore") for
# each lesson of the demo's third-grade book (896 "Unit 1 Hello!", 897 "Unit 2 Colours", 898 "Unit 3
# Let's play!") and received the recordings of their ten read sentences.
set -u
data=$1
for lesson in 896 897 898; do
    found=$(grep -l "\"$lesson\"" "$data"/received/scores/multiScore-*.json 2>/dev/null | wc -l)
    if [ "$found" -ne 1 ]; then
        echo "check-demo-lessons.sh: $found score reports of lesson $lesson, not 1" >&2
        exit 1
    fi
done
mp3s=$(find "$data/received" -name '*.mp3' | wc -l)
if [ "$mp3s" -lt 10 ]; then
    echo "check-demo-lessons.sh: the server received $mp3s recordings, not 10" >&2
    exit 1
fi
