#!/bin/sh
# im-burst-prepare.sh BASE FLOW_DIR: Lucy (parlora_1002) sends the demo pupil 10,000 texts "offline 1" ..
# "offline 10000" while the pupil is away, kept by the IM server; and, in the background, waits until the pupil
# says "ready" in their chat to send 2,000 more, "live 1" .. "live 2000", at once. The background sender's
# output goes to FLOW_DIR/live-burst.log, its last line "sent" when the burst went out.
set -eu
dir=$2
imtool() { "$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" "$@"; }
imtool --as parlora_1002 --timeout 600 send-many parlora_1001 10000 offline > /dev/null
(
    if imtool --as parlora_1002 receive --expect ready --timeout 600 > /dev/null &&
        imtool --as parlora_1002 --timeout 300 send-many parlora_1001 2000 live > /dev/null; then
        echo sent
    else
        echo failed
    fi
) > "$dir/live-burst.log" 2>&1 < /dev/null &
