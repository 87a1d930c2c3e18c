#!/bin/sh
# check-test-entry.sh DATA HOME: after test-entry.yaml the pupil's Documents hold both papers' packages and
# their unpacked folders, and no partial download.
set -u
docs=$(find "$2" -type d -name Documents | head -n 1)
[ -n "$docs" ] || { echo "check-test-entry: no Documents folder" >&2; exit 1; }
for id in 3101 3102; do
    [ -s "$docs/$id.zip" ] || { echo "check-test-entry: $id.zip missing" >&2; exit 1; }
    [ -d "$docs/$id" ] || { echo "check-test-entry: folder $id missing" >&2; exit 1; }
done
if find "$docs" -name '*.part' | grep -q .; then echo "check-test-entry: a partial download was left" >&2; exit 1; fi
exit 0
