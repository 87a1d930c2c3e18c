#!/usr/bin/env bash
# Gives a scale for the real development set of the acoustic model's evaluation: how many of the
# letters and words of klettres-data an independent recogniser trained on many real speakers
# (Debian's pocketsphinx with its US English model) recognises with the same word list as its
# grammar, once from the recordings as the recogniser hears them (8 kHz) and once from the
# original recordings (at the 16 kHz that model expects). Nothing of the application uses it.
#
#   scripts/compare-word-recognition.sh [--install]
#
# --install (as root) installs the Debian packages it needs.
set -euo pipefail
# shellcheck source=scripts/klettres-recordings.sh
source "$(dirname "${BASH_SOURCE[0]}")/klettres-recordings.sh"

PACKAGES="pocketsphinx pocketsphinx-en-us klettres-data sox libsox-fmt-all"
if [ "${1:-}" = --install ]; then
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $PACKAGES
fi
MODEL=/usr/share/pocketsphinx/model/en-us
WORK="$(mktemp -d "${TMPDIR:-/tmp}/compare-words-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/narrow" "$WORK/wide"

# the recordings as the evaluation takes them
: > "$WORK/list"
while IFS=$'\t' read -r id _ f; do
  sox -R "$f" -r 8000 -c 1 -b 16 "$WORK/8k.wav" 2>/dev/null
  sox -R "$WORK/8k.wav" -r 16000 "$WORK/narrow/$id.wav" 2>/dev/null
  sox -R "$f" -r 16000 -c 1 -b 16 "$WORK/wide/$id.wav" 2>/dev/null
  echo "$id" >> "$WORK/list"
done < <(klettres_recordings)
[ -s "$WORK/list" ] || { echo "no klettres-data recordings (run with --install)" >&2; exit 1; }
words="$(sed 's/.*-//' "$WORK/list" | sort -u | paste -sd'|' | sed 's/|/ | /g')"
printf '#JSGF V1.0;\ngrammar words;\npublic <word> = %s;\n' "$words" > "$WORK/words.gram"

recognised() {  # FOLDER: per cent of recordings whose word pocketsphinx recognised
  pocketsphinx_batch -adcin yes -cepdir "$1" -cepext .wav -ctl "$WORK/list" -jsgf "$WORK/words.gram" \
    -hmm "$MODEL/en-us" -dict "$MODEL/cmudict-en-us.dict" -hyp "$WORK/hyp" > "$WORK/log" 2>&1
  # a line of the hypotheses: "WORD (ID SCORE)", where ID ends in "-WORD"
  awk '{ id = $2; sub(/^\(/, "", id); sub(/\)$/, "", id); n = split(id, part, "-")
         total++; if ($1 == part[n]) right++ }
       END { printf "%d of %d (%.1f %%)\n", right, total, 100 * right / total }' "$WORK/hyp"
}
echo "words in the grammar: $(wc -w <<< "${words//|/}")"
echo "8 kHz recordings: $(recognised "$WORK/narrow")"
echo "16 kHz from the originals: $(recognised "$WORK/wide")"
