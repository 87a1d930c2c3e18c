#!/bin/sh
# word-round.sh [BUILD [RUNS [SECONDS]]]: the word round at rest. Per run, the demo pupil (school server and IM
# server of the run's own, tests/e2e/run-demo-flow.sh) opens a study round (bench/idle/word-round.yaml) in the
# application offscreen with its window shown and its frames painted (--frame-log); 2 s after the first word
# shows, the main thread's CPU time (the scheduler's own count) and its wake-ups (the times it went to sleep:
# voluntary context switches) are read over SECONDS (default 20). Prints per run "main ms/s, all threads ms/s
# (those alive at both ends), main wake-ups/s", then the medians. BUILD defaults to build/ of this checkout,
# RUNS to 3.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
seconds=${3:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-word-round-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$root/tests/e2e/flows/demo-login.yaml" "$work/"
sed "s/wait: REST/wait: $((seconds + 6))/" "$here/word-round.yaml" > "$work/word-round.yaml"

cpu_ns() { awk '{ s += $1 } END { print s }' "$@" 2>/dev/null; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }

run=0
while [ $run -lt "$runs" ]; do
    run=$((run + 1))
    shots="$work/shots-$run"
    PARLORA_BUILD="$build" SCREENSHOT_DIR="$shots" PARLORA_APP_OPTIONS=--frame-log \
        sh "$root/tests/e2e/run-demo-flow.sh" "$work/word-round.yaml" > "$work/walk-$run.log" 2>&1 &
    walk=$!
    while [ ! -f "$shots/idle/word-round-rest.png" ]; do
        kill -0 $walk 2>/dev/null ||
            { echo "word-round.sh: the walk stopped before the round" >&2; cat "$work/walk-$run.log" >&2; exit 1; }
        sleep 0.1
    done
    pid=$(pgrep -x -P $walk parlora)
    sleep 2
    main0=$(cpu_ns "/proc/$pid/task/$pid/schedstat"); all0=$(cpu_ns /proc/$pid/task/*/schedstat)
    wake0=$(switches "$pid"); t0=$(date +%s%N)
    sleep "$seconds"
    main1=$(cpu_ns "/proc/$pid/task/$pid/schedstat"); all1=$(cpu_ns /proc/$pid/task/*/schedstat)
    wake1=$(switches "$pid"); t1=$(date +%s%N)
    awk -v m=$((main1 - main0)) -v a=$((all1 - all0)) -v w=$((wake1 - wake0)) -v t=$((t1 - t0)) \
        'BEGIN { printf "run %d: main %.2f ms/s, all threads %.2f ms/s, main wake-ups %.2f /s\n",
                 '$run', m / t * 1000, a / t * 1000, w / (t / 1e9) }' |
        tee -a "$work/results"
    wait $walk || { echo "word-round.sh: the walk failed" >&2; cat "$work/walk-$run.log" >&2; exit 1; }
done
for column in 4 8 12; do
    awk -v c=$column '{ print $c }' "$work/results" | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.2f ", v[int((NR + 1) / 2)] }'
done | awk '{ printf "median: main %s ms/s, all threads %s ms/s, main wake-ups %s /s\n", $1, $2, $3 }'
