#!/bin/sh
# careless-cache-prepare.sh BASE FLOW_DIR: "Lily's day" (listening material 3201) is fetched through
# careless-cache.py, a cache that drops "If-Range": its first download breaks after 14,889 bytes, and in that
# moment the school replaces the material with another recording (that of 3202: other size, other ETag), so the
# pupil's retry resumes a part of a file the school no longer has and the cache answers a range of the new one.
# The cache's log is careless-cache.log beside the data folder, for check-careless-cache.sh; the cache ends
# with the flow's folder.
set -eu
base=$1 flow=$2
run=$(dirname "$PARLORA_DATA")
list="$PARLORA_DATA/webcall/getExamList/62.json"
cp "$PARLORA_DATA/files/listening/3201.mp3" "$run/careless-cache-old.mp3"
python3 "$(dirname "$0")/careless-cache.py" "$base" "$run/careless-cache.port" "$run/careless-cache.log" "$flow" \
    /listening/3201.mp3 14889 "$PARLORA_DATA/files/listening/3201.mp3" "$PARLORA_DATA/files/listening/3202.mp3" \
    > /dev/null 2>&1 < /dev/null &
while [ ! -s "$run/careless-cache.port" ]; do kill -0 $! 2>/dev/null || exit 1; sleep 0.05; done
cache="http://127.0.0.1:$(cat "$run/careless-cache.port")"
sed 's|${base}/listening/3201.mp3|'"$cache"'/listening/3201.mp3|' "$list" > "$list.new" && mv "$list.new" "$list"
grep -q "$cache/listening/3201.mp3" "$list"
