#!/bin/sh
# Draws SEEDS cards of one family of tools/cardeval/families.sh into a fresh folder of the build tree,
# reads them as the scan screen does and checks that none is misread and at least EXACT are read.
# usage: family.sh CARDGEN CARDEVAL BUILD_DIR FAMILY SEEDS EXACT
set -eu
dir=$(mktemp -d "$3/cardfamily.XXXXXX")
trap 'rm -rf "$dir"' EXIT
sh "$(dirname "$0")/../../tools/cardeval/families.sh" "$1" "$2" "$dir" "$5" "$4" > "$dir/out.txt" || true
cat "$dir/out.txt"
line=$(grep "^$4-scan: " "$dir/out.txt") || { echo "family.sh: no reading of $4" >&2; exit 1; }
exact=$(echo "$line" | sed 's/.*exact \([0-9]*\),.*/\1/')
misread=$(echo "$line" | sed 's/.*misread \([0-9]*\),.*/\1/')
[ "$misread" -eq 0 ] || { echo "family.sh: $misread cards of $4 misread" >&2; exit 1; }
[ "$exact" -ge "$6" ] || { echo "family.sh: $exact cards of $4 read exactly, fewer than $6" >&2; exit 1; }
