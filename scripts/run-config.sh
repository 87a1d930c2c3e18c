#!/bin/sh
# run-config.sh BASE_URL [DEFAULTS.json]: prints a run configuration (for $PARLORA_CONFIG) that points every key of "servers"
# in resources/config/defaults.json at BASE_URL, each keeping its own path ("imageHost" stays ".../covers/"),
# so a server key added there reaches runs against the local school server without another edit.
set -eu
defaults=${2:-"$(dirname "$0")/../resources/config/defaults.json"}
jq --arg base "$1" '{servers: (.servers | map_values(sub("^[a-z]+://[^/]*"; $base)))}' "$defaults"
