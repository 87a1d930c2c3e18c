#!/bin/sh
# run-practise-flow.sh PARLORA SCHOOL_SERVER DEMO_DIR RUN_FLOW_SH FLOW.yaml [SHOT] [--device phone|tablet]
# Practises a lesson through the real application: a copy of the demo data for the school server, the
# learner's readings of the lesson's three sentences (tests/support/first-lesson-readings.sh) beside a copy
# of the flow, the flow run by RUN_FLOW_SH; then the server's data folder must hold the score report and
# the three recordings of the lesson. The flow must have taken the screenshot SHOT (default: report).
# --device goes to RUN_FLOW_SH (a phone by default).
set -u
app=$1 server=$2 demo=$3 runflow=$4 flow=$5 shot=report
shift 5
if [ $# -gt 0 ] && [ "$1" != --device ]; then
    shot=$1
    shift
fi
run=$(mktemp -d "${TMPDIR:-/tmp}/parlora-practise-XXXXXX")
# The prompts and sentences play into a sound server of this run's own with a null sink.
export XDG_RUNTIME_DIR="$run/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    [ -s "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
    rm -rf "$run"
}
trap cleanup EXIT
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=vsink" || exit 1
cp -R "$demo" "$run/data" || exit 1
cp "$flow" "$run/flow.yaml" || exit 1
sh "$(dirname "$0")/../../support/first-lesson-readings.sh" "$run" > /dev/null || exit 1
sh "$runflow" "$app" "$server" "$run/data" "$run/flow.yaml" "$shot" "$@" || exit 1
scores=$(find "$run/data/received/scores" -name 'multiScore-*' 2>/dev/null | wc -l)
mp3s=$(find "$run/data/received" -name '1-[0-9]*.mp3' | wc -l)
if [ "$scores" -ne 1 ] || [ "$mp3s" -ne 3 ]; then
    echo "run-practise-flow.sh: the server holds $scores score reports and $mp3s recordings" >&2
    exit 1
fi
