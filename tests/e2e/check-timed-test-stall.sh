#!/bin/sh
# check-timed-test-stall.sh DATA HOME: after timed-test-stall.yaml, whose application was frozen on the way
# (timed-test-stall-prepare.sh), the exam-score server kept one upload, the spoken paper 3102's zip, holding
# the two answer files and one AMR per item recording window, each as long as its window on the paper's time
# line to within its second (the read-aloud window 7 to 11 s: at least 3 s; the question 18 to 23 s: at least
# 4 s). An AMR of 12.2 kbit/s holds 32 bytes per 20 ms after its 6-byte header.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
kept=$1/received/examscore
fail() { echo "check-timed-test-stall.sh: $*" >&2; exit 1; }
[ -e "$1/../timed-test-stall.frozen" ] || fail "the application was not frozen"
[ -s "$kept/1.zip" ] || fail "no uploaded zip in $kept"
[ ! -e "$kept/2.zip" ] || fail "more than one upload"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-timed-test-stall-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/pkgtool" unzip "$kept/1.zip" "$work" > /dev/null || fail "the upload is no zip"
names=$(cd "$work" && find . -type f | sed 's|^\./||; s|^[0-9]*-[^_]*_[0-9]*_(null)_|X_|' | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "X_3102_5_1_101.amr X_3102_6_2_201.amr answer.txt examResult.txt " ] || fail "the zip lists $names"
for entry in "5_1_101 3" "6_2_201 4"; do
    set -- $entry
    file=$(find "$work" -name "*_3102_$1.amr")
    bytes=$(wc -c < "$file")
    least=$((6 + 32 * 50 * $2))
    [ "$bytes" -ge "$least" ] || fail "the answer $1 holds $(((bytes - 6) / 32 * 20)) ms, less than $2 s"
done
exit 0
