#!/usr/bin/env bash
# The disk waits of the main thread while texts come in: the command runs under strace, which writes down every
# fsync, fdatasync and rename of every thread; the main thread is the one that started the command (its execve).
# Prints one JSON line: the main thread's syncs and renames in all (the store's open and close among them) and
# per text of TEXTS (the texts the command receives), and the other threads' (the arrival writer's).
#   bench/messaging/main-thread-syncs.sh TEXTS COMMAND [ARGS...]
# For instance: main-thread-syncs.sh 4000 build/bench/messaging/bench_message_burst --benchmark_filter='/2000'
#               main-thread-syncs.sh 3000 build/bench/im/bench_im 1
set -euo pipefail
[ $# -ge 2 ] || { sed -n 2,8p "$0" >&2; exit 2; }
texts=$1
shift
command -v strace >/dev/null || { echo "strace is needed (apt-get install strace)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strace -f -qq -e trace=execve,fsync,fdatasync,rename,renameat,renameat2 -o "$work/calls" "$@" >"$work/out" 2>&1 ||
    { tail -20 "$work/out" >&2; exit 1; }
python3 - "$work/calls" "$texts" <<'PY'
import json, re, sys
calls, texts = sys.argv[1], int(sys.argv[2])
first = None
counts = {"main": {"sync": 0, "rename": 0}, "other": {"sync": 0, "rename": 0}}
for line in open(calls):
    m = re.match(r"^(\d+) +(<\.\.\. )?(\w+)", line)
    if not m:
        continue
    tid, resumed, name = int(m.group(1)), m.group(2), m.group(3)
    if first is None:
        first = tid  # the command's own execve
    if resumed or name == "execve":
        continue  # counted where it began
    kind = "rename" if name.startswith("rename") else "sync"
    counts["main" if tid == first else "other"][kind] += 1
main, other = counts["main"], counts["other"]
print(json.dumps({"texts": texts, "main_syncs": main["sync"], "main_renames": main["rename"],
                  "main_syncs_per_text": round(main["sync"] / max(texts, 1), 4),
                  "main_renames_per_text": round(main["rename"] / max(texts, 1), 4),
                  "other_syncs": other["sync"], "other_renames": other["rename"]}))
PY
