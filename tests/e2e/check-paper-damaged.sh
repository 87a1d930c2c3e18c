#!/bin/sh
# check-paper-damaged.sh DATA HOME
# After paper-damaged.yaml: the damaged download of paper 3102 was not kept in the application's home.
set -u
home=$2
found=$(find "$home" -name '3102*' -print)
if [ -n "$found" ]; then
    echo "check-paper-damaged.sh: the damaged paper was kept: $found" >&2
    exit 1
fi
exit 0
