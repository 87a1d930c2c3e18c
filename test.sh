#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints how long each phase took.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/phase-time.sh
phase "install" scripts/install-deps.sh
phase "build" scripts/build.sh
phase "tests" ctest --preset default "$@"
