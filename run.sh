#!/usr/bin/env bash
# Installs what is missing, builds, starts the local school server with a copy of the demo data (in the
# run folder it prints: the server keeps its accounts and uploads there, readable by you only) on 8090
# (or the next free port), and runs the application against it with the arguments given; the
# server stops when the application exits. The server's log is kept in the run folder it prints.
# Beside it runs the IM server (prosody, scripts/im-server.sh) in build/im, rewritten at each start and
# stopped on exit; the run configuration it prints points the application at both.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh
scripts/build.sh

run=$(mktemp -d "${TMPDIR:-/tmp}/parlora-run-XXXXXX")
# The server writes to its data folder: it serves its own copy, never build/demo in place.
cp -R build/demo "$run/data"
# $PARLORA_SERVER_CONFIG names a server.json of your own (another SMS sender) in place of the demo's.
if [ -n "${PARLORA_SERVER_CONFIG:-}" ]; then
  cp "$PARLORA_SERVER_CONFIG" "$run/data/server.json"
  chmod 600 "$run/data/server.json"
fi
server=""
stop_server() {
  scripts/im-server.sh stop build/im 2>/dev/null || true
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
  build/bin/school-server --data "$run/data" --port "$candidate" --im-config "$PWD/build/im/prosody.cfg.lua" \
    > "$run/server.out" 2> "$run/server.log" &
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
if [ -n "${PARLORA_SERVER_CONFIG:-}" ]; then
  echo "run.sh: school server on port $port, log in $run/server.log, verification codes sent by $PARLORA_SERVER_CONFIG"
else
  echo "run.sh: school server on port $port, log in $run/server.log, verification codes texted to $run/data/sms-outbox.txt"
fi

# The run configuration points every server the application knows at it, and messaging at the IM server.
scripts/run-config.sh "$base" > "$run/config.json"
if im=$(IM_SERVER_OWNER=$$ scripts/im-server.sh start build/im build/demo "$run/config.json" 2> "$run/im-server.log"); then
  echo "run.sh: IM server on port $(printf '%s\n' "$im" | sed -n 's/^c2sPort //p'), log in build/im/prosody.log"
else
  echo "run.sh: the IM server could not start (see $run/im-server.log); messaging stays unavailable" >&2
fi
echo "run.sh: configuration in $run/config.json (a second instance: PARLORA_CONFIG=$run/config.json build/bin/parlora --home DIR)"
status=0
PARLORA_CONFIG="$run/config.json" build/bin/parlora "$@" || status=$?
exit "$status"
