#!/bin/sh
# check-private-files.sh DATA HOME: no file or folder the application wrote below HOME is open to the group or
# to others (files 0600, folders 0700), whatever umask the run was started with.
set -u
home=$2
[ -d "$home/Documents" ] || { echo "check-private-files.sh: no Documents in $home" >&2; exit 1; }
open=$(find "$home" -perm /077 -printf '%m %P\n')
if [ -n "$open" ]; then
    echo "check-private-files.sh: open to others:" >&2
    printf '%s\n' "$open" | head -20 >&2
    exit 1
fi
