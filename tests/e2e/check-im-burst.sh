#!/bin/sh
# check-im-burst.sh DATA HOME: after the burst flow the pupil's message store holds each of Lucy's 12,000 texts
# once ("offline 1" .. "offline 10000", "live 1" .. "live 2000"), all read, and Lucy's conversation counts no
# unread message.
set -u
home=$2
fail() { echo "check-im-burst.sh: $*" >&2; exit 1; }
store="$home/Documents/IM/parlora_1001/messages.sqlite"
[ -f "$store" ] || fail "no message store at $store"
python3 - "$store" <<'PY' || fail "the texts are not each stored once and read"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
texts = [row[0] for row in db.execute("SELECT text FROM messages WHERE chatter = 'parlora_1002' AND sender = 'parlora_1002'")]
expected = {"offline %d" % i for i in range(1, 10001)} | {"live %d" % i for i in range(1, 2001)}
unread = db.execute("SELECT COUNT(*) FROM messages WHERE chatter = 'parlora_1002' AND isRead = 0").fetchone()[0]
counted = db.execute("SELECT unread FROM conversations WHERE chatter = 'parlora_1002'").fetchone()[0]
print("stored %d texts, %d distinct, %d expected missing, %d unread, counted %d" %
      (len(texts), len(set(texts)), len(expected - set(texts)), unread, counted), file=sys.stderr)
sys.exit(0 if len(texts) == len(expected) and set(texts) == expected and unread == 0 and counted == 0 else 1)
PY
