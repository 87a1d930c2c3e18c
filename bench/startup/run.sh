#!/usr/bin/env bash
# Start-up benchmark of the application on the offscreen host: bench/startup/run.sh [PARLORA] [RUNS]
# (default build-bench/bin/parlora, 10 runs). Each run is a new process started with --frame-log; the
# figures are medians over the runs, in milliseconds:
#   cold start  - from starting the process to the first painted frame (the splash), once on a fresh home
#                 (first launch) and once on a home with auto-login on (a returning pupil);
#   hand-over   - on the auto-login home, from the start of the main-loop turn that puts the home screen on
#                 top to the first frame painted with it.
# The auto-login home is made once by a flow: the first-run pages, then the guest login (auto-login is on).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
parlora=${1:-$root/build-bench/bin/parlora}
runs=${2:-10}
[ -x "$parlora" ] || { echo "no application at $parlora (build it: cmake --build --preset bench --target parlora)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prepared" "$work/shots"
if ! QT_QPA_PLATFORM=offscreen "$parlora" --home "$work/prepared" --flow "$here/auto-login.yaml" \
     --screenshot-dir "$work/shots" > "$work/prepare.log" 2>&1; then
    echo "preparing the auto-login home failed:" >&2
    cat "$work/prepare.log" >&2
    exit 1
fi

exec python3 "$here/startup.py" "$parlora" "$runs" "$work"
