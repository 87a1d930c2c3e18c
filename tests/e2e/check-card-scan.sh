#!/bin/sh
# check-card-scan.sh DATA HOME: the card reached the server as received/cards/1.json from the demo pupil (1001)
# for homework 71 with one answer per title of the key (ten).
set -u
card=$1/received/cards/1.json
fail() { echo "check-card-scan.sh: $*" >&2; exit 1; }
[ -f "$card" ] || fail "no $card"
grep -Eq '"userId": "?1001"?,?$' "$card" || fail "$card is not from user 1001"
grep -Eq '"homeworkId": "?71"?,?$' "$card" || fail "$card is not for homework 71"
titles=$(grep -c '"titleId"' "$card")
[ "$titles" -eq 10 ] || fail "$card holds $titles answers, not 10"
