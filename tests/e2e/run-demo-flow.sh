#!/bin/sh
# run-demo-flow.sh FLOW.yaml [--prepare PREPARE.sh] [--check CHECK.sh] [--device phone|tablet] [--restart FLOW2.yaml]
# Runs a flow through the real application on a fresh home against a copy of the demo data: the school
# server on a free port, every "servers" key of the configuration pointed at it, and the IM server (prosody,
# scripts/im-server.sh) with the demo IM accounts, the im.* keys pointed at it. The flow's folder is copied
# first, so PREPARE.sh (given the server's address and that copy) can add recordings or pictures that name the
# server beside the flow; it runs with $PARLORA_CONFIG (the run configuration), $PARLORA_DATA (the data
# folder) and $PARLORA_BUILD set, so `"$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" --as USER ...` can
# send to the demo pupil before the flow, and $PARLORA_SCREENSHOTS (the folder the flow's screenshots go to), so
# it can leave work behind that waits for a screenshot of the flow; the application gets $PARLORA_DATA too. After
# the flow, CHECK.sh is given the server's data folder and the application's
# home, to read what the server received and what the application kept. --device runs it on a tablet;
# $PARLORA_APP_OPTIONS, when set, is added to the application's options (a benchmark's --frame-log).
# --restart: the application is killed during FLOW.yaml (by work PREPARE.sh left behind, which finds the
# application's process id in the file $PARLORA_APP_PID once it runs, and its home in $PARLORA_HOME), and started
# again on the same home for FLOW2.yaml; a first run that ends by itself fails.
# The programs and demo data come from $PARLORA_BUILD (default: build/ of this checkout); screenshots go to
# $SCREENSHOT_DIR when it is set (they are removed with the run otherwise).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
flow=$1
shift
prepare="" check="" device=phone restart=""
while [ $# -gt 0 ]; do
    case $1 in
    --prepare) prepare=$2; shift 2 ;;
    --check) check=$2; shift 2 ;;
    --device) device=$2; shift 2 ;;
    --restart) restart=$2; shift 2 ;;
    *) echo "usage: run-demo-flow.sh FLOW.yaml [--prepare PREPARE.sh] [--check CHECK.sh] [--device phone|tablet] [--restart FLOW2.yaml]" >&2; exit 2 ;;
    esac
done
run=$(mktemp -d "${TMPDIR:-/tmp}/parlora-demo-flow-XXXXXX")
shots=${SCREENSHOT_DIR:-$run/shots}
pid=""
cleanup() {
    [ -z "$pid" ] || { kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    "$root/scripts/im-server.sh" stop "$run/im" 2>/dev/null
    rm -rf "$run"
}
trap cleanup EXIT
mkdir "$run/flow" && cp -R "$build/demo" "$run/data" && cp -R "$(dirname "$flow")/." "$run/flow" || exit 1

"$build/bin/school-server" --data "$run/data" --im-config "$run/im/prosody.cfg.lua" > "$run/server.out" 2> "$run/server.log" &
pid=$!
while kill -0 "$pid" 2>/dev/null && [ ! -s "$run/server.out" ]; do sleep 0.05; done
port=$(sed -n 's/.* port \([0-9]*\)$/\1/p' "$run/server.out")
if [ -z "$port" ]; then cat "$run/server.log" >&2; exit 1; fi
base="http://127.0.0.1:$port"
sh "$root/scripts/run-config.sh" "$base" > "$run/config.json" || exit 1
IM_SERVER_OWNER=$$ IMTOOL="$build/bin/imtool" "$root/scripts/im-server.sh" start "$run/im" "$run/data" "$run/config.json" > /dev/null \
    2> "$run/im-server.log" || { cat "$run/im-server.log" >&2; exit 1; }

if [ -n "$prepare" ]; then
    PARLORA_CONFIG="$run/config.json" PARLORA_DATA="$run/data" PARLORA_BUILD="$build" PARLORA_SCREENSHOTS="$shots" \
        PARLORA_APP_PID="$run/app.pid" PARLORA_HOME="$run/home" sh "$prepare" "$base" "$run/flow" ||
        { echo "run-demo-flow.sh: $prepare failed" >&2; exit 1; }
fi
# Run in a subshell, which the application replaces (its process id is the subshell's).
launch() {
    PARLORA_CONFIG="$run/config.json" PARLORA_DATA="$run/data" QT_QPA_PLATFORM=offscreen exec "$build/bin/parlora" \
        --home "$run/home" --device "$device" --flow "$run/flow/$(basename "$1")" --screenshot-dir "$shots" ${PARLORA_APP_OPTIONS-}
}
if [ -n "$restart" ]; then
    cp "$restart" "$run/flow/" || exit 1
    (launch "$flow") &
    first=$!
    echo "$first" > "$run/app.pid.new" && mv "$run/app.pid.new" "$run/app.pid"
    wait "$first"
    status=$?
    [ "$status" -eq 137 ] || { echo "run-demo-flow.sh: the application was not killed during $flow (status $status)" >&2; exit 1; }
    flow=$restart
fi
(launch "$flow") || exit 1
if [ -n "$check" ]; then sh "$check" "$run/data" "$run/home" || { echo "run-demo-flow.sh: $check failed" >&2; exit 1; }; fi
exit 0
