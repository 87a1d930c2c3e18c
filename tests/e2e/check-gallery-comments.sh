#!/bin/sh
# check-gallery-comments.sh DATA HOME: the comment reached the server with a grave accent for its apostrophe,
# and the reply to it was kept.
set -u
data=$1
kept="$data/received/dubbing/comments.jsonl"
if ! grep '"action":"saveCommentsForPhone"' "$kept" 2>/dev/null | grep -q '"content":"It`s great"'; then
    echo "check-gallery-comments.sh: no comment \"It\`s great\" in $kept" >&2
    exit 1
fi
if ! grep '"action":"saveReplyMessageForPhone"' "$kept" | grep -q '"content":"回复@demo:Me too!"'; then
    echo "check-gallery-comments.sh: no reply to the comment in $kept" >&2
    exit 1
fi
