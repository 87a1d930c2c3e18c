#!/bin/sh
# check-chat.sh DATA HOME: after the chat flow Lucy has the pupil's text with its emoji as a code, a picture and
# a voice message from the pupil; the camera's shot is in the pupil's album; the refusal reached the school
# server as ["1", the challenge id].
set -u
data=$1
home=$2
build=${PARLORA_BUILD:?}
fail() { echo "check-chat.sh: $*" >&2; exit 1; }
"$build/bin/imtool" --data "$data" --config "$data/../config.json" --as parlora_1002 receive --expect "Hello Lucy [(F)]" > "$home/lucy.jsonl" ||
    fail "Lucy never received \"Hello Lucy [(F)]\""
python3 - "$home/lucy.jsonl" <<'PY' || fail "Lucy lacks a picture or a voice message from parlora_1001"
import json, sys
kinds = {line["type"] for line in map(json.loads, open(sys.argv[1], encoding="utf-8"))
         if line.get("event") == "message" and line.get("from") == "parlora_1001"}
sys.exit(0 if {"picture", "voice"} <= kinds else 1)
PY
album=$(find "$home/Documents/Album" -type f 2>/dev/null | head -n 1)
[ -n "$album" ] || fail "the camera's photo is not in the album"
line=$(head -n 1 "$data/received/vocabulary/getInviteResult.jsonl" 2>/dev/null)
expected='["1"," 韩梅梅挑战了《小学三年级核心词汇》 $$$5001"]'
[ "$line" = "$expected" ] || fail "getInviteResult.jsonl holds '$line', not '$expected'"
