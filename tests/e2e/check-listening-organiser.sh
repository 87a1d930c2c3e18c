#!/bin/sh
# check-listening-organiser.sh DATA HOME: the listening folder keeps "Lily's day" and the link material, each
# equal to the served file, and no longer holds the deleted "At the zoo".
set -u
data=$1 home=$2
kept=$(find "$home" -name "62_3201.mp3" | head -n 1)
if [ -z "$kept" ] || ! cmp -s "$kept" "$data/files/listening/3201.mp3"; then
    echo "check-listening-organiser.sh: 62_3201.mp3 is missing or differs from the served file" >&2
    exit 1
fi
if [ -n "$(find "$home" -name "62_3202.mp3")" ]; then
    echo "check-listening-organiser.sh: the deleted 62_3202.mp3 is still there" >&2
    exit 1
fi
link=$(find "$home" -name -- "-1_0.mp3" 2>/dev/null | head -n 1)
[ -n "$link" ] || link=$(find "$home" -name "*-1_0.mp3" | head -n 1)
if [ -z "$link" ] || ! cmp -s "$link" "$data/files/listening/links/Unit 3.part.mp3"; then
    echo "check-listening-organiser.sh: the link material -1_0.mp3 is missing or differs from the served file" >&2
    exit 1
fi
