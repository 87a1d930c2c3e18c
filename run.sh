#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application on its embedded defaults.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh
scripts/build.sh
exec build/bin/parlora "$@"
