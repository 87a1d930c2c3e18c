#!/bin/sh
# run-flow.sh PARLORA SCHOOL_SERVER DEMO_DIR FLOW.yaml SHOT... [--device phone|tablet]
# Starts the school server with the demo data on a free port and the IM server (prosody) with its IM accounts,
# as ./run.sh does, runs the flow against them in a temporary home on the device given (a phone by default; the
# option may stand anywhere among the arguments), checks that each named screenshot was written, and stops both
# servers. The screenshots go to $SCREENSHOT_DIR when it is set (they are removed with the run otherwise). The
# application gets the server's data folder in $PARLORA_DATA (a flow types the texted codes from its outbox).
set -u
usage() {
    echo "usage: run-flow.sh PARLORA SCHOOL_SERVER DEMO_DIR FLOW.yaml SHOT... [--device phone|tablet]" >&2
    exit 2
}
device=phone
count=$#
while [ "$count" -gt 0 ]; do # keeps the arguments in their order, without the option
    arg=$1
    shift
    count=$((count - 1))
    if [ "$arg" = --device ]; then
        [ "$count" -gt 0 ] || usage
        device=$1
        shift
        count=$((count - 1))
    else
        set -- "$@" "$arg"
    fi
done
case $device in
phone | tablet) ;;
*) usage ;;
esac
[ $# -ge 4 ] || usage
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
PARLORA_CONFIG="$run/config.json" PARLORA_DATA="$demo" QT_QPA_PLATFORM=offscreen \
    "$app" --home "$run/home" --device "$device" --flow "$flow" --screenshot-dir "${SCREENSHOT_DIR:-$run/shots}" || exit 1
for shot in "$@"; do
    test -s "${SCREENSHOT_DIR:-$run/shots}/$shot.png" || { echo "run-flow.sh: no screenshot $shot.png" >&2; exit 1; }
done
