#!/bin/sh
# check-gallery-lists.sh DATA HOME: the school share reached the server with the three classmates' ids, and the
# timeline post left one line in the home's Documents/shares.jsonl.
set -u
data=$1 home=$2
shares="$data/received/dubbing/shares.jsonl"
if ! grep -q '"studentIds":"1002@1003@1004@"' "$shares" 2>/dev/null; then
    echo "check-gallery-lists.sh: no share to the three classmates in $shares" >&2
    exit 1
fi
posts=$(wc -l < "$home/Documents/shares.jsonl" 2>/dev/null || echo 0)
if [ "$posts" -ne 1 ]; then
    echo "check-gallery-lists.sh: $home/Documents/shares.jsonl holds $posts lines, not 1" >&2
    exit 1
fi
