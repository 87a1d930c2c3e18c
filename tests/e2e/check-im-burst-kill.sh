#!/bin/sh
# check-im-burst-kill.sh DATA HOME: the application was killed mid-burst, after it stored the first of the burst and
# before the last, and started again; its message store holds Lucy's "hello", each of her 2,000 texts
# "PREFIX 1" .. "PREFIX 2000" and her "all stored" once, all read, and Lucy's conversation counts no unread
# message. PREFIX is "live", or what the prepare script left in the flow's folder (burst-prefix).
set -u
home=$2
flow="$(dirname "$1")/flow"
fail() { echo "check-im-burst-kill.sh: $*" >&2; exit 1; }
# What the kill met (the prepare script's log, in the flow's folder beside the data).
cat "$flow/kill.log" >&2 2>/dev/null
atKill=$(sed -n 's/^killed with \([0-9]*\) of the burst stored$/\1/p' "$flow/kill.log" 2>/dev/null)
[ -n "$atKill" ] || fail "the kill was not logged"
[ "$atKill" -ge 1 ] && [ "$atKill" -lt 2000 ] || fail "the kill did not come between the first and the last text ($atKill stored)"
prefix=live
[ -s "$flow/burst-prefix" ] && prefix=$(cat "$flow/burst-prefix")
store="$home/Documents/IM/parlora_1001/messages.sqlite"
[ -f "$store" ] || fail "no message store at $store"
python3 - "$store" "$prefix" <<'PY' || fail "the texts are not each stored once and read"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
prefix = sys.argv[2]
texts = [row[0] for row in db.execute("SELECT text FROM messages WHERE chatter = 'parlora_1002' AND sender = 'parlora_1002'")]
expected = {"hello", "all stored"} | {"%s %d" % (prefix, i) for i in range(1, 2001)}
unread = db.execute("SELECT COUNT(*) FROM messages WHERE chatter = 'parlora_1002' AND isRead = 0").fetchone()[0]
counted = db.execute("SELECT unread FROM conversations WHERE chatter = 'parlora_1002'").fetchone()[0]
print("stored %d texts, %d distinct, %d expected missing, %d unread, counted %d" %
      (len(texts), len(set(texts)), len(expected - set(texts)), unread, counted), file=sys.stderr)
sys.exit(0 if len(texts) == len(expected) and set(texts) == expected and unread == 0 and counted == 0 else 1)
PY
