#!/bin/sh
# check-listening-materials.sh DATA HOME: the two downloaded MP3s equal the served files, and the school kept
# one self-report whose answer is "A".
set -u
data=$1 home=$2
for id in 3201 3202; do
    got=$(find "$home" -name "62_$id.mp3" | head -n 1)
    if [ -z "$got" ] || ! cmp -s "$got" "$data/files/listening/$id.mp3"; then
        echo "check-listening-materials.sh: 62_$id.mp3 is missing or differs from the served file" >&2
        exit 1
    fi
done
count=$(ls "$data/received/answers" 2>/dev/null | wc -l)
if [ "$count" -ne 1 ] || ! grep -q '"A"\]$' "$data/received/answers/1.json"; then
    echo "check-listening-materials.sh: received/answers holds $count reports, not one ending \"A\"" >&2
    exit 1
fi
