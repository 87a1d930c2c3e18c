#!/bin/sh
# check-im-burst-kill.sh DATA HOME: after the application was killed mid-burst and started again, its message store
# holds Lucy's "hello", each of her 2,000 texts "live 1" .. "live 2000" and her "all stored" once, all read, and Lucy's conversation
# counts no unread message.
set -u
home=$2
# What the kill met (im-burst-kill-prepare.sh, in the flow's folder beside the data).
cat "$(dirname "$1")/flow/kill.log" >&2 2>/dev/null
fail() { echo "check-im-burst-kill.sh: $*" >&2; exit 1; }
store="$home/Documents/IM/parlora_1001/messages.sqlite"
[ -f "$store" ] || fail "no message store at $store"
python3 - "$store" <<'PY' || fail "the texts are not each stored once and read"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
texts = [row[0] for row in db.execute("SELECT text FROM messages WHERE chatter = 'parlora_1002' AND sender = 'parlora_1002'")]
expected = {"hello", "all stored"} | {"live %d" % i for i in range(1, 2001)}
unread = db.execute("SELECT COUNT(*) FROM messages WHERE chatter = 'parlora_1002' AND isRead = 0").fetchone()[0]
counted = db.execute("SELECT unread FROM conversations WHERE chatter = 'parlora_1002'").fetchone()[0]
print("stored %d texts, %d distinct, %d expected missing, %d unread, counted %d" %
      (len(texts), len(set(texts)), len(expected - set(texts)), unread, counted), file=sys.stderr)
sys.exit(0 if len(texts) == len(expected) and set(texts) == expected and unread == 0 and counted == 0 else 1)
PY
