#!/bin/sh
# im-notices-prepare.sh BASE FLOW_DIR: while the demo pupil (parlora_1001) is offline, the school's system account
# sends a homework notice and Lucy (parlora_1002) a chat text, with imtool on the flow's IM server
# ($PARLORA_CONFIG) and the passwords of its data folder ($PARLORA_DATA).
set -eu
imtool() { "$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" "$@" > /dev/null; }
imtool --as parlora_system notice parlora_1001 homework '{"text":"Unit 3 跟读作业"}'
imtool --as parlora_1002 send parlora_1001 "Hi Lily [):]"
