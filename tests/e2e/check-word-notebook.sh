#!/bin/sh
# check-word-notebook.sh DATA HOME: the round's two wrong words went into the notebook with one request 52, the
# swiped word was marked reviewed (type "0") and the editor deleted the four others with one request (type "1").
set -u
kept=$1/received/vocabulary
python3 - "$kept" <<'PY' || exit 1
import json, sys
kept = sys.argv[1]
def lines(action):
    try:
        return [json.loads(line) for line in open(f"{kept}/{action}.jsonl")]
    except OSError:
        return []
added = lines("getAddNotepadResult")
reviews = lines("getReviewWordResult")
ok = (len(added) == 1 and sorted(added[0][1].split(",")) == ["w101", "w102"]
      and [r[1] for r in reviews] == ["0", "1"] and len(reviews[0][0].split(",")) == 1
      and len(reviews[1][0].split(",")) == 4)
if not ok:
    print(f"check-word-notebook.sh: added {added}, reviewed {reviews}", file=sys.stderr)
    sys.exit(1)
PY
