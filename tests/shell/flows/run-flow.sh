#!/bin/sh
# run-flow.sh PARLORA SCHOOL_SERVER DEMO_DIR FLOW.yaml SHOT...
# Starts the school server with the demo data on a free port and the IM server (prosody) with its IM accounts,
# as ./run.sh does, runs the flow against them in a temporary home, checks that each named screenshot was
# written, and stops both servers.
set -u
app=$1 server=$2 demo=$3 flow=$4
shift 4
run=$(mktemp -d "${TMPDIR:-/tmp}/parlora-flow-XXXXXX")
"$server" --data "$demo" --im-config "$run/im/prosody.cfg.lua" > "$run/server.out" 2> "$run/server.log" &
pid=$!
scripts=$(cd "$(dirname "$0")/../../../scripts" && pwd)
cleanup() {
    kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    "$scripts/im-server.sh" stop "$run/im" 2>/dev/null
    rm -rf "$run"
}
trap cleanup EXIT
while kill -0 "$pid" 2>/dev/null && [ ! -s "$run/server.out" ]; do sleep 0.05; done
port=$(sed -n 's/.* port \([0-9]*\)$/\1/p' "$run/server.out")
if [ -z "$port" ]; then cat "$run/server.log" >&2; exit 1; fi
base="http://127.0.0.1:$port"
sh "$scripts/run-config.sh" "$base" > "$run/config.json" || exit 1
IM_SERVER_OWNER=$$ IMTOOL="$(dirname "$app")/imtool" "$scripts/im-server.sh" start "$run/im" "$demo" "$run/config.json" > /dev/null \
    2> "$run/im-server.log" || { cat "$run/im-server.log" >&2; exit 1; }
PARLORA_CONFIG="$run/config.json" QT_QPA_PLATFORM=offscreen \
    "$app" --home "$run/home" --flow "$flow" --screenshot-dir "$run/shots" || exit 1
for shot in "$@"; do
    test -s "$run/shots/$shot.png" || { echo "run-flow.sh: no screenshot $shot.png" >&2; exit 1; }
done
