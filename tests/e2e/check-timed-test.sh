#!/bin/sh
# check-timed-test.sh DATA HOME: after timed-test.yaml the exam-score server kept two uploads, in the order
# of the flow. The spoken paper 3102's zip holds exactly answer.txt, examResult.txt and one AMR per item
# recording window ("..._5_1_101.amr", "..._6_2_201.amr"); the listening paper 3101's zip the two answer
# files only, its answer.txt the option chosen for item 102 and the typed blank. Each examResult.txt is one
# line of ten "#@#" fields whose start and end are 24-hour times.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
kept=$1/received/examscore
fail() { echo "check-timed-test.sh: $*" >&2; exit 1; }
[ -s "$kept/1.zip" ] && [ -s "$kept/2.zip" ] || fail "two uploaded zips expected in $kept"
[ ! -e "$kept/3.zip" ] || fail "more than two uploads"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-timed-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$root/tests/e2e/exam-uploads.sh"
spoken=$(upload_entries 1)
[ "$spoken" = "$spoken_entries" ] || fail "3102's zip lists $spoken"
listening=$(upload_entries 2)
[ "$listening" = "answer.txt examResult.txt " ] || fail "3101's zip lists $listening"
grep -q '^1#@#1#@#102#@#B' "$work/2/answer.txt" || fail "3101's answer.txt lacks the chosen option: $(cat "$work/2/answer.txt")"
grep -q '^2#@#4#@#201#@#red' "$work/2/answer.txt" || fail "3101's answer.txt lacks the typed blank: $(cat "$work/2/answer.txt")"
time='[0-9]\{4\}-[0-9][0-9]-[0-9][0-9] \([01][0-9]\|2[0-3]\):[0-5][0-9]:[0-5][0-9]'
for n in 1 2; do
    line=$(cat "$work/$n/examResult.txt")
    fields=$(printf '%s' "$line" | awk -F'#@#' '{ print NF }')
    [ "$fields" = 10 ] || fail "examResult.txt of upload $n has $fields fields: $line"
    for k in 8 9; do
        printf '%s' "$line" | awk -F'#@#' -v k=$k '{ print $k }' | grep -q "^$time\$" ||
            fail "field $k of upload $n's examResult.txt is no 24-hour time: $line"
    done
done
exit 0
