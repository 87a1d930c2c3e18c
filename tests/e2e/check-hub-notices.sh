#!/bin/sh
# check-hub-notices.sh DATA HOME: the mood typed in the signature editor reached the school server.
set -u
data=$1
if ! grep -q "今天也要加油" "$data/received/friends/moodSpit.jsonl" 2>/dev/null; then
    echo "check-hub-notices.sh: moodSpit.jsonl does not hold the new mood" >&2
    exit 1
fi
