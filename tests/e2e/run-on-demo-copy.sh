#!/bin/sh
# run-on-demo-copy.sh RUN_FLOW_SH PARLORA SCHOOL_SERVER DEMO_DIR FLOW.yaml SHOT... [--device phone|tablet]
# Runs RUN_FLOW_SH as it is run directly, but against a copy of the demo data in a temporary folder, so
# that what the flow sends (scores, settings, feedback) never lands in the demo data that ./run.sh serves.
# The arguments after the flow (screenshots, --device) go to RUN_FLOW_SH as they are.
set -u
runflow=$1 app=$2 server=$3 demo=$4 flow=$5
shift 5
copy=$(mktemp -d "${TMPDIR:-/tmp}/parlora-democopy-XXXXXX")
trap 'rm -rf "$copy"' EXIT
cp -R "$demo" "$copy/data" || exit 1
sh "$runflow" "$app" "$server" "$copy/data" "$flow" "$@"
