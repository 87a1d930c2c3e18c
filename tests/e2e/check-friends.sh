#!/bin/sh
# check-friends.sh DATA HOME: the school confirmed the demo pupil's acceptance of Tom (request 63 with his plain
# id 1003) and counted the flowers she sent (request 65), neither with her password.
set -u
data=$1
added=$(cat "$data/received/friends/addFriend.jsonl" 2>/dev/null)
case $added in
*'"1003"'*) ;;
*) echo "check-friends.sh: addFriend.jsonl holds '$added', without \"1003\"" >&2; exit 1 ;;
esac
if [ ! -s "$data/received/friends/sendFlowers.jsonl" ]; then
    echo "check-friends.sh: no sendFlowers request was kept" >&2
    exit 1
fi
if grep -q "Lily2026" "$data/received/friends/"*.jsonl; then
    echo "check-friends.sh: a kept request holds the password" >&2
    exit 1
fi
