#!/bin/sh
# long-book-prepare.sh SERVER_URL FLOW_FOLDER: the demo copy's grade-three book takes a real book's long name,
# with edition, grade, term and kind, so that the shelf, the lesson list and the pupil's scores show it
# ($PARLORA_DATA is the server's copy of the demo data, from run-demo-flow.sh).
set -u
for file in "$PARLORA_DATA/webcall/getBooksByDomain.json" "$PARLORA_DATA/webcall/getHomeWorks4Pay.json"; do
    sed -i "s/'英语三年级上册'/'人教版PEP小学英语三年级上册听力'/g" "$file" || exit 1
done
grep -q "人教版PEP小学英语三年级上册听力" "$PARLORA_DATA/webcall/getBooksByDomain.json"
