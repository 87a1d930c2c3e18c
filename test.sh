#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints how long each phase took.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/phase-time.sh
phase "install" scripts/install-deps.sh
phase "build" scripts/build.sh
# Most tests wait on servers, processes and files more than they compute: four jobs a core keep the cores
# busy, while the tests that compute take a slot of the cores each, so no more of them run at once than there
# are cores (cmake/Parlora.cmake). A job count given to this script comes later and wins.
# PARLORA_FUZZ_SMOKE=SECONDS (as .ci/run sets it) runs the fuzzers the build made, each that long, beside the
# tests, half the cores' worth at once: the tests leave cores idle while they wait, and the fuzzers fill them.
# Their report follows the tests'; a finding fails the run as a failed test does.
fuzz_log="" fuzz_pid=""
if [ -n "${PARLORA_FUZZ_SMOKE:-}" ]; then
  fuzz_log=$(mktemp)
  trap 'rm -f "$fuzz_log"' EXIT
  (phase "fuzz smoke" scripts/fuzz-smoke.sh --built "$PARLORA_FUZZ_SMOKE" "$((($(nproc) + 1) / 2))") >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
fi
status=0
phase "tests" ctest --preset default -j"$(($(nproc) * 4))" "$@" || status=$?
if [ -n "$fuzz_pid" ]; then
  wait "$fuzz_pid" || status=1
  cat "$fuzz_log"
fi
exit "$status"
