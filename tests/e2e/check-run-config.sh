#!/bin/sh
# check-run-config.sh RUN_CONFIG_SH DEFAULTS.json
# The run configuration of ./run.sh and the flow runners points every "servers" key of the defaults at the
# local server, keeping each key's path, including a key the scripts have never heard of.
set -u
script=$1 defaults=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/parlora-run-config-XXXXXX")
trap 'rm -rf "$work"' EXIT
jq '.servers.laterHost = "https://later.example.invalid:8443/api/v2/"' "$defaults" > "$work/defaults.json" || exit 1
sh "$script" "http://127.0.0.1:5123" "$work/defaults.json" > "$work/config.json" || exit 1
fail() { echo "check-run-config.sh: $*" >&2; cat "$work/config.json" >&2; exit 1; }
[ "$(jq -r '.servers.laterHost' "$work/config.json")" = "http://127.0.0.1:5123/api/v2/" ] || fail "laterHost not pointed at the server"
for key in $(jq -r '.servers | keys[]' "$work/defaults.json"); do
    value=$(jq -r --arg k "$key" '.servers[$k]' "$work/config.json")
    case $value in http://127.0.0.1:5123*) ;; *) fail "$key is $value" ;; esac
done
[ "$(jq -r '.servers.imageHost' "$work/config.json")" = "http://127.0.0.1:5123/covers/" ] || fail "imageHost lost its path"
[ "$(jq -r 'keys | join(",")' "$work/config.json")" = "servers" ] || fail "more than the servers in the run configuration"
