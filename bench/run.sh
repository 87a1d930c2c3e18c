#!/usr/bin/env bash
# The speed of the speech engines and of the idle application against their targets, as one table:
#   bench/run.sh [RUNS [WORD...]]   (default 10 runs of each measure; with WORDs, only the measures named with one)
# Builds the benchmark preset (Release) into build-bench, runs each measure RUNS times and prints, per
# measure, its target and the minimum, median and maximum over the runs. Engine figures are the CPU time
# of one call in process (Google Benchmark; the compile's wall-time row its wall time, the compiled files
# written into the system's temporary folder); the idle figure is the application's CPU time per second on
# the home screen, offscreen, with nothing moving; the resting figures are those of the demo pupil logged
# in (school server and IM server of the run's own) on each main screen (bench/idle/screens.yaml); the IM
# figures come from bench_im (two IM clients on a loopback prosody, one round of 1000 texts per run, and
# two slixmpp clients on the same server in the same round); the assess tool's peak resident size is that
# of one process per run scoring a 5 s recording; the pocketsphinx rows are the ratio of Debian's
# pocketsphinx's CPU time in grammar mode to the recogniser's on the same recordings (twelve synthetic
# ones, and the eleven read ones of pocketsphinx-testdata), the two run one after the other in each run;
# the answer-card rows are the CPU time of one reading of a drawn 1080×1920 card in process
# (bench_cardscan), read directly and along the scan screen's path (a camera frame made gray and
# scaled to 720 pixels across first); the IM burst rows come from bench_message_burst (the real chat screen and
# message store on the in-process IM server, the main loop driven turn by turn).
# Needs Debian's python3-slixmpp and pocketsphinx-testdata. Set PARLORA_BENCH_JOBS to change the build's
# -j (3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${1:-10}
shift $(( $# > 0 ? 1 : 0 ))
cd "$root"
cmake --preset bench > /dev/null
cmake --build build-bench -j "${PARLORA_BENCH_JOBS:-3}" \
      --target bench_grammar_compiler bench_recogniser bench_diagnose bench_assessment assess speechfixture parlora bench_im bench_cardscan bench_incoming_text bench_message_burst \
      school-server imtool parlora_resources > /dev/null
exec python3 "$here/report.py" "$root/build-bench" "$runs" "$@"
