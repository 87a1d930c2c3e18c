#!/usr/bin/env bash
# Installs what is missing, builds, starts the local school server with the demo data on 8090
# (or the next free port), and runs the application against it with the arguments given; the
# server stops when the application exits. The server's log is kept in the run folder it prints.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh
scripts/build.sh

run=$(mktemp -d "${TMPDIR:-/tmp}/parlora-run-XXXXXX")
server=""
stop_server() {
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# The first port from 8090 up that the server can bind.
port=""
for candidate in $(seq 8090 8110); do
  build/bin/school-server --data build/demo --port "$candidate" > "$run/server.out" 2> "$run/server.log" &
  server=$!
  while kill -0 "$server" 2>/dev/null && [ ! -s "$run/server.out" ]; do sleep 0.05; done
  if [ -s "$run/server.out" ]; then
    port=$candidate
    break
  fi
  wait "$server" 2>/dev/null || true
  server=""
done
if [ -z "$port" ]; then
  echo "run.sh: the school server could not start (see $run/server.log)" >&2
  exit 1
fi
base="http://127.0.0.1:$port"
echo "run.sh: school server on port $port, log in $run/server.log"

# The run configuration hands the server's address to the application.
cat > "$run/config.json" <<JSON
{
  "servers": {
    "about": "$base/about/",
    "central": "$base",
    "school": "$base",
    "secondSchool": "$base",
    "examScore": "$base",
    "imageHost": "$base/covers/",
    "bannerHost": "$base/"
  }
}
JSON
status=0
PARLORA_CONFIG="$run/config.json" build/bin/parlora "$@" || status=$?
exit "$status"
