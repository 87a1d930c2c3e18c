#!/bin/sh
# check-timed-test-upload-kill.sh DATA HOME: after the application was killed while its upload crossed the slow
# link and the test was sent again from "我的成绩", the link cut the first upload short and let the second one
# through whole, and the exam-score server kept exactly one zip: the spoken paper 3102's, with its two answers.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
run=$(dirname "$1")
kept=$1/received/examscore
fail() { echo "check-timed-test-upload-kill.sh: $*" >&2; exit 1; }
cat "$run/flow/kill.log" >&2 2>/dev/null
link=$(grep -v '^upload 1: [0-9]* of' "$run/slow-link.log" 2>/dev/null)
echo "$link" >&2
echo "$link" | grep -q '^upload 1: cut at [0-9]* of [0-9]* bytes$' || fail "the first upload was not cut short"
echo "$link" | grep -q '^upload 2: whole, [0-9]* bytes$' || fail "the second upload did not cross whole"
[ -s "$kept/1.zip" ] || fail "no uploaded zip in $kept"
[ ! -e "$kept/2.zip" ] || fail "more than one upload kept"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-timed-test-upload-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$root/tests/e2e/exam-uploads.sh"
names=$(upload_entries 1)
[ "$names" = "$spoken_entries" ] || fail "the zip lists $names"
exit 0
