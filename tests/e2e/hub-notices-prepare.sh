#!/bin/sh
# hub-notices-prepare.sh BASE FLOWDIR: the notices the demo pupil finds in the messaging hub, sent before the
# application starts: a teacher's marking of "Unit 3 My friends", a system news item, and the notice of
# Lucy's challenge (the vocabulary hub's first challenge).
set -eu
imtool() { "$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" "$@"; }
imtool --as parlora_t2001 notice parlora_1001 check '{"text": "Unit 3 My friends", "check": "王老师"}'
imtool --as parlora_system notice parlora_1001 system '{"text": "期末英语口语比赛下周一开始报名。"}'
imtool --as parlora_system notice parlora_1001 pk '{"text": "Lucy 向你发起挑战",
  "pk": {"vs": 0, "pkId": " 韩梅梅挑战了《小学三年级核心词汇》 $$$5001", "result": -2, "fromName": "Lucy",
         "fromHeadUrl": "", "fromScore": 240, "toName": "Lily", "toHeadUrl": "", "toScore": 0,
         "bookName": "小学三年级核心词汇"},
  "pkId": " 韩梅梅挑战了《小学三年级核心词汇》 $$$5001"}'
