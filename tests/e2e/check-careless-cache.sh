#!/bin/sh
# check-careless-cache.sh DATA HOME: the pupil's retry of "Lily's day" resumed through the careless cache (a range
# asked with "If-Range", answered 206 by the new recording), and the installed MP3 is the new recording whole,
# not the old part with the new one's rest.
set -u
data=$1 home=$2
log="$(dirname "$data")/careless-cache.log"
fail() { echo "check-careless-cache.sh: $1" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
grep -q '^/listening/3201.mp3 range= if-range= -> 200 content-range= cut$' "$log" ||
    fail "the first download of 3201.mp3 was not cut"
grep -q '^/listening/3201.mp3 range=bytes=14889- if-range="36144-[-0-9]*" -> 206 content-range=bytes 14889-34775/34776$' "$log" ||
    fail "the retry did not resume with If-Range into a range of the new recording"
got=$(find "$home" -name "62_3201.mp3" | head -n 1)
[ -n "$got" ] || fail "62_3201.mp3 was not installed"
cmp -s "$got" "$data/files/listening/3201.mp3" ||
    fail "62_3201.mp3 ($(wc -c < "$got") bytes) is not the recording served now ($(wc -c < "$data/files/listening/3201.mp3") bytes)"
! cmp -s "$data/files/listening/3201.mp3" "$(dirname "$data")/careless-cache-old.mp3" ||
    fail "the served recording was never replaced"
