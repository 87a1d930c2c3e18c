#!/bin/sh
# word-round-recordings.sh BASE FLOW_DIR
# The spoken answer of word-round.yaml beside the flow: orange.wav, "orange" spoken by speechfixture (8000 Hz
# mono), first checked with callflex and recognise under the fourth word's four-option grammar, as the round
# compiles it. BASE (the school server's address) is not needed.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PARLORA_BUILD:-$root/build}
dir=$2
"$build/bin/speechfixture" "orange" en-us "$dir/orange.wav" "$dir/orange.meta" > /dev/null || exit 1
grammar="$dir/orange-grammar"
mkdir -p "$grammar"
"$build/bin/callflex" "$build/resources/Data" Lang "start(_S). _S --->   doctor | garden | kitchen | orange  | _FILL." \
    "$grammar/" > /dev/null 2>&1 || { echo "word-round-recordings.sh: the grammar does not compile" >&2; exit 1; }
heard=$("$build/bin/recognise" "$grammar/" "$dir/orange.wav" --jac "$dir/orange.jac" 2>/dev/null | tail -n 1)
case $heard in
*'"text":"'*orange*) ;;
*) echo "word-round-recordings.sh: the recording is heard as $heard" >&2; exit 1 ;;
esac
rm -rf "$grammar" "$dir/orange.meta" "$dir/orange.jac"
