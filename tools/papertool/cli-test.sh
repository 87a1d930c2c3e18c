#!/bin/sh
# papertool's command line: a paper made with "make" inspects as supported; each hostile package
# exits 1 with exactly one "refused:" line and prints no report.
#   cli-test.sh PAPERTOOL WORK_FOLDER
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

good='"exam": {"examId": "3101", "examName": "Cli", "examType": "1", "isAnswerCard": "0"},
  "groups": [{"values": {"id": "1", "groupType": "4"},
              "lists": [{"name": "blankList", "item": "blank", "items": [{"id": "11", "title": "t"}]}]}],
  "audio": {"seconds": 0.2}'

printf '{%s}\n' "$good" >"$work/good.json"
"$tool" make "$work/good.json" "$work/good.zip"
"$tool" inspect "$work/good.zip" >"$work/good.out"
grep -q '"supported": true' "$work/good.out"

# name  raw entry or paper change
hostile() {
  printf '{%s, %s}\n' "$good" "$2" >"$work/$1.json"
  "$tool" make "$work/$1.json" "$work/$1.zip"
  if "$tool" inspect "$work/$1.zip" >"$work/$1.out" 2>"$work/$1.err"; then
    echo "$1: accepted" >&2
    exit 1
  fi
  [ "$(grep -c '^refused: ' "$work/$1.err")" = 1 ] || { echo "$1: no single refused line" >&2; cat "$work/$1.err" >&2; exit 1; }
}
hostile up '"raw": [{"name": "../x", "text": "out"}]'
hostile absolute '"raw": [{"name": "/tmp/papertool-abs", "text": "out"}]'
hostile link '"raw": [{"name": "9.png", "link": "/etc"}]'
hostile repeated '"raw": [{"name": "exam.xml", "text": "<exam/>"}]'
hostile crc '"raw": [{"name": "z.txt", "text": "bad", "badCrc": true}]'
hostile slash '"writeExamXml": false, "raw": [{"name": "exam.xml", "text": "<exam><examId>a/b</examId><group><id>1</id><groupType>4</groupType><blankList><blank><id>1</id></blank></blankList></group></exam>"}]'
[ ! -e /tmp/papertool-abs ] && [ ! -e "$work/x" ]
echo ok
