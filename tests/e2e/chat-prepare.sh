#!/bin/sh
# chat-prepare.sh BASE FLOW_DIR: what Lucy (parlora_1002) sends the demo pupil before the chat flow: the texts
# "Hi Lily [):]", "Hello from Lucy", "Hi Lily, got it" (short texts that fit one line) and "W" (one wide glyph),
# a picture (a demo film's cover) and a voice line spoken by speechfixture; and, as the notice
# sender, the challenge payload of 韩梅梅's pending challenge from the demo data. Beside the flow it puts the
# camera's photo.png and the microphone's hello.wav (8 kHz mono 16-bit). Runs under run-demo-flow.sh, which
# sets PARLORA_BUILD, PARLORA_DATA and PARLORA_CONFIG.
set -u
build=$PARLORA_BUILD
data=$PARLORA_DATA
dir=$2
imtool() { "$build/bin/imtool" --data "$data" "$@" > /dev/null || { echo "chat-prepare.sh: imtool $*" >&2; exit 1; }; }

cp "$build/demo/files/dubbing/3030.jpg" "$dir/cover.jpg" || exit 1
cp "$build/demo/share/BookImage/demo_grade3.png" "$dir/photo.png" || exit 1
"$build/bin/speechfixture" "Hello Lily, see you at school." en-us "$dir/spoken.wav" "$dir/spoken.meta" > /dev/null || exit 1
sox -R "$dir/spoken.wav" -r 8000 -c 1 -b 16 -e signed-integer "$dir/lucy.wav" || exit 1
"$build/bin/speechfixture" "Hello Lucy, how are you?" en-us "$dir/spoken.wav" "$dir/spoken.meta" > /dev/null || exit 1
sox -R "$dir/spoken.wav" -r 8000 -c 1 -b 16 -e signed-integer "$dir/hello.wav" pad 0 1 || exit 1
rm -f "$dir/spoken.wav" "$dir/spoken.meta"

imtool --as parlora_1002 send parlora_1001 "Hi Lily [):]"
imtool --as parlora_1002 send parlora_1001 "Hello from Lucy"
imtool --as parlora_1002 send parlora_1001 "Hi Lily, got it"
imtool --as parlora_1002 send parlora_1001 "W"
imtool --as parlora_1002 send-picture parlora_1001 "$dir/cover.jpg"
imtool --as parlora_1002 send-voice parlora_1001 "$dir/lucy.wav"
pk=$(python3 -c 'import json,sys; c=json.load(open(sys.argv[1]))["challenges"][0]; print(json.dumps({"text": "挑战", "pk": c["pk"], "pkId": c["pk"]["pkId"]}, ensure_ascii=False))' "$data/vocabulary.json") || exit 1
imtool --as parlora_system notice parlora_1001 pk "$pk"
