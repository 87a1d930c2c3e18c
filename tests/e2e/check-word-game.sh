#!/bin/sh
# check-word-game.sh DATA HOME: the game round and the challenge to the two ticked friends reached the server, and
# the round, every word answered right, beat the demo list's target score (the result shows the winning picture
# when the score is above the target).
line=$(tail -n 1 "$1/received/vocabulary/getFinishGameResult.jsonl" 2>/dev/null)
if ! printf '%s' "$line" | python3 -c 'import json,sys; v=json.load(sys.stdin); sys.exit(0 if int(v[6]) > int(v[7]) else 1)' 2>/dev/null; then
    echo "check-word-game.sh: the perfect round did not beat its target (score, target: $line)" >&2
    exit 1
fi
exec sh "$(dirname "$0")/check-word-rounds.sh" "$1" "$2" challenge
