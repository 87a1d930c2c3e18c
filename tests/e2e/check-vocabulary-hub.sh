#!/bin/sh
# check-vocabulary-hub.sh DATA HOME: the declined challenge reached the server as ["1", its demandId].
set -u
data=$1
line=$(head -n 1 "$data/received/vocabulary/getInviteResult.jsonl" 2>/dev/null)
expected='["1"," 韩梅梅挑战了《小学三年级核心词汇》 $$$5001"]'
if [ "$line" != "$expected" ]; then
    echo "check-vocabulary-hub.sh: getInviteResult.jsonl holds '$line', not '$expected'" >&2
    exit 1
fi
