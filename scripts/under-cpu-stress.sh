#!/usr/bin/env bash
# under-cpu-stress.sh COMMAND...: runs COMMAND while one busy loop a core (nproc) keeps every core loaded, and
# exits with COMMAND's status. The suite must pass this way too, e.g.
#   scripts/under-cpu-stress.sh ctest --test-dir build -j16 --repeat until-fail:2
# A test that fails only here waits a fixed time for something instead of waiting for it to happen.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: under-cpu-stress.sh COMMAND..." >&2; exit 2; }
loops=()
stop_loops() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2> /dev/null; }
trap stop_loops EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  loops+=($!)
done
echo "under-cpu-stress.sh: ${#loops[@]} busy loops running"
"$@"
