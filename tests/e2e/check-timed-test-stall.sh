#!/bin/sh
# check-timed-test-stall.sh DATA HOME: after timed-test-stall-5s.yaml or -15s.yaml, whose application was frozen
# on the way (timed-test-stall-prepare.sh), the exam-score server kept one upload, the spoken paper 3102's zip, holding
# the two answer files and one AMR per item recording window, each exactly as long as its window on the paper's
# time line (the read-aloud window 7 to 11 s: 4 s; the question 18 to 23 s: 5 s), never shorter and never
# longer by the freeze. An item named unanswered stops the flow at the alert that names it, before any upload.
# An AMR of 12.2 kbit/s holds 32 bytes per 20 ms after its 6-byte header.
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
. "$root/tests/e2e/exam-uploads.sh"
names=$(upload_entries 1)
[ "$names" = "$spoken_entries" ] || fail "the zip lists $names"
for entry in "5_1_101 4" "6_2_201 5"; do
    set -- $entry
    file=$(find "$work" -name "*_3102_$1.amr")
    frames=$((($(wc -c < "$file") - 6) / 32))
    echo "check-timed-test-stall.sh: the answer $1 holds $((frames * 20)) ms" >&2
    # Its window's length, to within a frame the encoder may leave out.
    [ "$frames" -ge $((50 * $2 - 1)) ] && [ "$frames" -le $((50 * $2)) ] ||
        fail "the answer $1 holds $((frames * 20)) ms, not the $2 s of its window"
done
exit 0
