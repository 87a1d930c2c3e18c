#!/usr/bin/env bash
# Recognises the acoustic model's evaluation cases with Debian's pocketsphinx and its US English
# model (the teacher the model set is formed from), for the comparison column of the evaluation
# table: the same recordings (8 kHz, resampled to the 16 kHz the model expects), the options of
# each case as a JSGF grammar of alternatives (a case's sentence alone, or its four words). It has
# no filler: a case to be refused passes only when it recognises nothing.
#
#   scripts/teacher-recognition.sh [--threads N] CASES.tsv
#
# Prints "set/kind cases passed rate %" lines as `amtrain eval` does. Nothing of the application uses it.
set -euo pipefail
THREADS=2
if [ "${1:-}" = --threads ]; then THREADS="$2"; shift 2; fi
CASES="$1"
MODEL=/usr/share/pocketsphinx/model/en-us
WORK="$(mktemp -d "${TMPDIR:-/tmp}/teacher-recognition-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

# one folder per grammar: the grammar, the list of its recordings (resampled) and their cases
n=0
declare -A FOLDER
while IFS=$'\t' read -r group kind wav options expected; do
  if [ -z "${FOLDER[$options]:-}" ]; then
    n=$((n + 1))
    FOLDER[$options]="$WORK/g$n"
    mkdir -p "$WORK/g$n"
    printf '#JSGF V1.0;\ngrammar options;\npublic <options> = %s;\n' "$(sed 's/ *| */ | /g' <<< "$options")" > "$WORK/g$n/grammar.gram"
  fi
  d="${FOLDER[$options]}"
  touch "$d/cases"
  id="c$(wc -l < "$d/cases")"
  sox -R "$wav" -r 16000 -c 1 -b 16 "$d/$id.wav" 2>/dev/null
  echo "$id" >> "$d/list"
  printf '%s\t%s\t%s\t%s\n' "$id" "$group/$kind" "$kind" "$expected" >> "$d/cases"
done < "$CASES"

recognise() {  # FOLDER: hypotheses "TEXT (ID SCORE)" of its recordings
  pocketsphinx_batch -adcin yes -cepdir "$1" -cepext .wav -ctl "$1/list" -jsgf "$1/grammar.gram" \
    -hmm "$MODEL/en-us" -dict "$MODEL/cmudict-en-us.dict" -hyp "$1/hyp" > "$1/log" 2>&1 || true
}
export -f recognise
export MODEL
find "$WORK" -mindepth 1 -maxdepth 1 -type d -print0 | xargs -0 -P "$THREADS" -n 1 bash -c 'recognise "$1"' job

for d in "$WORK"/g*; do
  # a hypothesis line: words, then "(ID SCORE)"; nothing recognised leaves only the parenthesis.
  # A grammar pocketsphinx could not search fails its cases.
  [ -f "$d/hyp" ] || { awk -F'\t' '{ print $2 "\t0" }' "$d/cases"; echo "pocketsphinx failed on $d/grammar.gram" >&2; continue; }
  awk -F'\t' 'FILENAME == ARGV[1] { line = $0; sub(/ *\([^(]*\)$/, "", line); id = $0; sub(/.*\(/, "", id); sub(/ .*/, "", id)
                          hyp[id] = tolower(line); next }
              { h = ($1 in hyp) ? hyp[$1] : ""
                ok = ($3 == "accept") ? (h == tolower($4)) : (h == "")
                print $2 "\t" ok }' "$d/hyp" "$d/cases"
done | awk -F'\t' '{ n[$1]++; p[$1] += $2; split($1, k, "/"); n[k[2]]++; p[k[2]] += $2 }
                    END { printf "%-28s%7s%8s%8s\n", "set/kind", "cases", "passed", "rate %"
                          for (key in n) printf "%-28s%7d%8d%8.1f\n", key, n[key], p[key], 100 * p[key] / n[key] }' |
  { read -r header; echo "$header"; sort; }
