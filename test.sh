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
phase "tests" ctest --preset default -j"$(($(nproc) * 4))" "$@"
