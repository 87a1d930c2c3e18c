#!/bin/sh
# check-word-rounds.sh DATA HOME [CHALLENGE]: the finished round reached the server with request 51 (twelve values,
# the list title among them); with CHALLENGE, the challenge went to the two ticked friends in ticking order with
# the id the server gave the round.
set -u
data=$1
kept=$data/received/vocabulary
line=$(tail -n 1 "$kept/getFinishGameResult.jsonl" 2>/dev/null)
count=$(printf '%s' "$line" | python3 -c 'import json,sys; v=json.load(sys.stdin); print(len(v) if "小学三年级核心词汇" in v else 0)' 2>/dev/null)
if [ "$count" != "12" ]; then
    echo "check-word-rounds.sh: getFinishGameResult.jsonl ends with '$line'" >&2
    exit 1
fi
[ $# -ge 3 ] || exit 0
sent=$(head -n 1 "$kept/getSaveChallengeResult.jsonl" 2>/dev/null)
case $sent in
'["1003,1005",'*'"ms1"'*) exit 0 ;;
esac
echo "check-word-rounds.sh: getSaveChallengeResult.jsonl holds '$sent'" >&2
exit 1
