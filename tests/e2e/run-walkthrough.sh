#!/bin/sh
# run-walkthrough.sh PARLORA SCHOOL_SERVER RECOGNISE CALLFLEX DEMO_DIR LANGUAGE_DATA RUN_FLOW_SH FLOW.yaml RECORDINGS
#                    [--device phone|tablet]
# Runs a walk-through flow through the real application on a fresh home against a copy of the demo data:
# the learner's readings of the first lesson's sentences (tests/support/first-lesson-readings.sh), each
# checked to be accepted by the recogniser under its sentence's grammar, then the flow by RUN_FLOW_SH (the
# school server on a free port, handed over through $PARLORA_CONFIG). With RECORDINGS above 0 the server's
# data folder must then hold one score report and that many recordings. --device runs it on a tablet (a phone by
# default).
set -u
device=phone
if [ $# -eq 11 ] && [ "${10}" = --device ]; then
    device=${11}
elif [ $# -ne 9 ]; then
    echo "usage: run-walkthrough.sh PARLORA SCHOOL_SERVER RECOGNISE CALLFLEX DEMO_DIR LANGUAGE_DATA RUN_FLOW_SH" \
        "FLOW.yaml RECORDINGS [--device phone|tablet]" >&2
    exit 2
fi
app=$1 server=$2 recognise=$3 callflex=$4 demo=$5 language=$6 runflow=$7 flow=$8 recordings=$9
run=$(mktemp -d "${TMPDIR:-/tmp}/parlora-walkthrough-XXXXXX")
trap 'rm -rf "$run"' EXIT
cp -R "$demo" "$run/data" && cp "$flow" "$run/flow.yaml" || exit 1

accepted() { # WORDS WAV: the recogniser finds the words under their own grammar
    rm -rf "$run/grammar" && mkdir "$run/grammar"
    "$callflex" "$language" Lang "start(_S). _S ---> $1 | _FILL." "$run/grammar" > /dev/null || return 1
    out=$("$recognise" "$run/grammar" "$2" 2> /dev/null | head -n 1)
    heard=$(printf '%s' "$out" | sed -n 's/^{"text":"\([^"]*\)".*/\1/p' | sed 's/_SIL//g; s/ //g')
    printf '%s' "$out" | grep -q '"returnCode":0' && [ "$heard" = "$(printf '%s' "$1" | tr -d ' ')" ]
}
readings=$(sh "$(dirname "$0")/../support/first-lesson-readings.sh" "$run") || exit 1
printf '%s\n' "$readings" | while IFS='	' read -r file words; do
    accepted "$words" "$file" || { echo "run-walkthrough.sh: not accepted: $words" >&2; exit 1; }
done || exit 1

sh "$runflow" "$app" "$server" "$run/data" "$run/flow.yaml" --device "$device" || exit 1
[ "$recordings" -gt 0 ] || exit 0
scores=$(find "$run/data/received/scores" -name 'multiScore-*' 2>/dev/null | wc -l)
mp3s=$(find "$run/data/received" -name '*.mp3' | wc -l)
if [ "$scores" -ne 1 ] || [ "$mp3s" -lt "$recordings" ]; then
    echo "run-walkthrough.sh: the server holds $scores score reports and $mp3s recordings" >&2
    exit 1
fi
