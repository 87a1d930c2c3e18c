#!/usr/bin/env bash
# Trains the English acoustic model set of the recogniser and evaluates it.
#
#   scripts/train-acoustic-model.sh [--reduced] [--teacher | --teacher-aligned] [--trained-only] [--bin DIR]
#                                   [--data DIR] [--work DIR] [--threads N] [--install] [--to-resources]
#
# The full run installs the Debian packages that hold its speech (real telephone prompts, the
# synthetic voices and the development recordings; --install, as root), synthesises the training
# and evaluation recordings into WORK (default build/acoustic), trains with amtrain, writes the
# language folder WORK/Data/Lang with langkit and runs `amtrain eval` with the thresholds below.
# WORK/english-models.json is then the model set to commit as resources/Data/english-models.json;
# --to-resources puts it there (with the language description naming it and MODEL-CARD.md) and
# writes resources/Data/Lang again, before the evaluation.
#
# --teacher forms the model set from the teacher model of Debian's pocketsphinx-en-us instead
# (`amtrain teacher`: its context-independent phones mapped into our features, then adapted to the
# training recordings; festival's voices are left out of them) and evaluates the mapped models
# before adaptation too. --teacher-aligned trains our own model set as usual, but on the teacher's
# forced alignment of the training recordings (`amtrain train --teacher`: pocketsphinx_batch aligns
# each recording's phones; every alignment round keeps to them). The full run trains our own sets
# (WORK/trained), forms the teacher's triphone states tied in our contexts (WORK/teacher-context) and
# searches the two as one model set (`amtrain beside`, the filler strengthened by FILLER_SHIFT as
# `amtrain filler` chose it on the development sets); --trained-only stops at our own sets, the
# model set committed before the teacher's joined it. The full run also evaluates the committed
# model set on the same cases (with pocketsphinx's column when Debian's pocketsphinx is installed, see
# `amtrain eval`).
#
# --reduced is the test suite's run: espeak-ng voices only, few sentences, a small model, two
# held-out voices and lower thresholds; without --work it uses a temporary folder of its own and
# removes it; it also trains a small model set on the teacher's alignment of its recordings and
# forms the teacher's set with its states tied in context on the teacher's alignment, as two sets
# (`amtrain teacher --context-leaves --alignment teacher --sets 2`), and searches it beside the small
# model set (`amtrain beside`). BIN holds amtrain and langkit (default build/bin); DATA is the
# language folder with the full dictionary (default BIN/../Data, a link to resources/Data).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/klettres-recordings.sh
source "$ROOT/scripts/klettres-recordings.sh"
# shellcheck source=scripts/development-cases.sh
source "$ROOT/scripts/development-cases.sh"
BIN="$ROOT/build/bin"
DATA=""
WORK=""
THREADS=4
REDUCED=0
INSTALL=0
TO_RESOURCES=0
TEACHER=0
TEACHER_ALIGNED=0
TEACHER_BESIDE=1
TEACHER_MODEL=/usr/share/pocketsphinx/model/en-us/en-us
PHONE_MAP="$ROOT/tools/amtrain/teacher-phones.txt"
while [ $# -gt 0 ]; do
  case "$1" in
    --reduced) REDUCED=1; shift ;;
    --install) INSTALL=1; shift ;;
    --teacher) TEACHER=1; shift ;;
    --teacher-aligned) TEACHER_ALIGNED=1; shift ;;
    --trained-only) TEACHER_BESIDE=0; shift ;;
    --to-resources) TO_RESOURCES=1; shift ;;
    --bin) BIN="$2"; shift 2 ;;
    --data) DATA="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    --threads) THREADS="$2"; shift 2 ;;
    *) echo "usage: $0 [--reduced] [--teacher | --teacher-aligned] [--trained-only] [--bin DIR] [--data DIR] [--work DIR] [--threads N] [--install] [--to-resources]" >&2; exit 64 ;;
  esac
done
BIN="$(cd "$BIN" && pwd)"
[ -n "$DATA" ] || DATA="$BIN/../Data"
DATA="$(cd "$DATA" && pwd)"
DICTIONARY=/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict
PROMPTS=/usr/share/asterisk/sounds/en_US_f_Allison
PROMPT_TEXTS=/usr/share/doc/asterisk-core-sounds-en/core-sounds-en.txt.gz
FULL_PACKAGES="espeak-ng sox pocketsphinx-en-us asterisk-core-sounds-en-wav asterisk-core-sounds-en flite
  festival festvox-kallpc8k festvox-kdlpc8k festvox-us-slt-hts klettres-data alsa-utils vorbis-tools
  pocketsphinx-testdata saytime pocketsphinx"

if [ "$INSTALL" = 1 ]; then
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $FULL_PACKAGES
fi
if [ -z "$WORK" ]; then
  if [ "$REDUCED" = 1 ]; then
    WORK="$(mktemp -d "${TMPDIR:-/tmp}/amtrain-reduced-XXXXXX")"
    trap 'rm -rf "$WORK"' EXIT
  else
    WORK="$ROOT/build/acoustic"
  fi
fi
mkdir -p "$WORK/wav"
cd "$WORK"

# --- material -------------------------------------------------------------------------------
SENTENCES="$ROOT/tools/amtrain/prompts/sentences.txt"
DIGITS="zero one two three four five six seven eight nine"
COLOURS="red green blue yellow black white orange purple brown pink"
ANSWERS="yes no"
if [ "$REDUCED" = 1 ]; then
  TRAIN_VOICES="en-us en-gb en-us+f2 en-gb+m3 en-029+f1 en-gb-scotland+m2"
  FESTIVAL_VOICES=""
  PROMPT_SHARE=0
  PROMPT_VARIANTS=()
  CALIBRATION_VOICES="en-gb-x-gbclan+f3"
  EVAL_VOICES="en-gb-x-rp+f4 en-us-nyc+m7"
  TRAIN_SENTENCES=40
  EVAL_SENTENCES=12
  SPEEDS="150"
  PITCHES="50"
  VARIED=""
  COMPONENTS=2
  ROUNDS=5
  ACCEPT_TARGET=0  # acceptance and refusal balanced
  VARIANCE_FLOOR=5  # per cent of each coefficient's variance
  CONTEXT_LEAVES=150  # tied states of phones in their word context, per set
  LEAF_COMPONENTS=2
else
  TRAIN_VOICES="en-us en-gb en-gb-scotland en-gb-x-gbclan en-029 en-us-nyc en-us+f1 en-us+f2 en-us+f3
    en-us+m3 en-gb+f2 en-gb+m4 en-029+f3 en-gb-scotland+f5 en-us+croak en-gb+klatt en-us-nyc+f2 en-gb-x-gbclan+m5
    en-us+whisperf en-gb+m1 en-029+m2 en-us-nyc+m6 en-gb-scotland+klatt4 en-us+grandma en-gb+Andy
    en-us+belinda en-029+david en-gb-x-gbclan+steph en-us-nyc+john en-gb+grandpa"
  FESTIVAL_VOICES="kal_diphone ked_diphone cmu_us_slt_arctic_hts"
  FESTIVAL_VARIANTS=("" "speed 0.92" "speed 1.08" "pitch 200" "tempo 0.85")  # sox effects
  PROMPT_SHARE=6  # each training voice reads one in this many of the training prompts' texts
  # the real prompts again (sox effects): as from longer and shorter (children's) vocal tracts, through
  # other microphones and lines, at another pitch and pace
  PROMPT_VARIANTS=("speed 0.88" "speed 0.94" "speed 1.07" "speed 1.14" "treble -6" "bass +6 treble -3"
    "pitch 250" "tempo 0.85")
  CALIBRATION_VOICES="en-gb-x-gbcwmd+f1 en-029+m3"
  EVAL_VOICES="en-gb-x-rp+f4 en-us-nyc+m7 en-gb-x-rp+m8 en-us+whisper"
  TRAIN_SENTENCES=48
  EVAL_SENTENCES=12
  SPEEDS="150"
  PITCHES="50"
  VARIED="130:35 175:65"  # further rate:pitch pairs for the sentences
  COMPONENTS=32
  ROUNDS=8
  ACCEPT_TARGET=95  # the practice screen must not refuse right readings: accept 95 % of them
  VARIANCE_FLOOR=5
  CONTEXT_LEAVES=800  # tied states of phones in their word context, per set
  LEAF_COMPONENTS=12
fi
TEACHER_COMPONENTS=12  # components of a state formed from the teacher's
PRIOR_FRAMES=20         # frames' worth of weight the teacher's means keep in the adaptation
CONTEXT_PRIOR_FRAMES=200  # the same for the teacher's states in context searched beside our sets
TEACHER_ROUNDS=6        # adaptation rounds of the teacher's states tied in context
FILLER_SHIFT=9          # the joined sets' filler weights, as chosen on the development sets
if [ "$REDUCED" = 1 ]; then TEACHER_COMPONENTS=2; fi
if [ "$TEACHER" = 1 ] && [ "$REDUCED" = 0 ]; then
  # the teacher brings the phones: its adaptation takes the real prompts and a third of the voices
  FESTIVAL_VOICES=""
  read -r -a voices <<< "$TRAIN_VOICES"
  TRAIN_VOICES="${voices[*]:0:10}"
  VARIED=""
fi

# speak VOICE RATE PITCH OUT TEXT [SOX EFFECTS...]: one 8000 Hz mono 16-bit recording. A voice
# "festival:NAME" is festival's (its own rate and pitch), any other espeak-ng's.
speak() {
  local voice="$1" rate="$2" pitch="$3" out="$4" text="$5"
  shift 5
  [ -s "$out" ] && return 0
  if [[ $voice != festival:* ]]; then
    # Straight through a pipe: the same samples as through a file, without writing and removing one.
    espeak-ng -v "$voice" -s "$rate" -p "$pitch" --stdout "$text" |
      sox -R -t wav - -r 8000 -c 1 -b 16 "$out" "$@" 2>/dev/null
    [ "${PIPESTATUS[0]}${PIPESTATUS[1]}" = 00 ] || rm -f "$out"
    return 0
  fi
  local raw="$out.raw.wav"
  printf '%s\n' "$text" | text2wave -eval "(voice_${voice#festival:})" -o "$raw" &&
    sox -R "$raw" -r 8000 -c 1 -b 16 "$out" "$@" 2>/dev/null
  rm -f "$raw"
}
# flite_speak VOICE OUT TEXT: a flite voice, resampled.
flite_speak() {
  local voice="$1" out="$2" text="$3"
  [ -s "$out" ] && return 0
  flite -voice "$voice" -t "$text" -o "$out.raw.wav" && sox -R "$out.raw.wav" -r 8000 -c 1 -b 16 "$out"
  rm -f "$out.raw.wav"
}
# alter IN OUT SOX-EFFECTS...: a real recording changed by sox.
alter() {
  [ -s "$2" ] || sox -R "$1" -r 8000 -c 1 -b 16 "$2" "${@:3}"
}
export -f speak flite_speak alter

# Jobs are lines "function|arg|arg|...", each run once, THREADS at a time; eight jobs a shell (a shell each
# was a tenth of the reduced run's CPU). A shell fails when any of its jobs failed.
run_jobs() {
  sort -u "$1" | tr '\n' '\0' | xargs -0 -P "$THREADS" -n 8 bash -c \
    'failed=0; for job; do IFS="|" read -r -a a <<< "$job"; "${a[@]}" || failed=1; done; exit "$failed"' jobs
}

: > jobs.txt
: > train.tsv
: > calibration.tsv
: > cases.tsv
# hash_of TEXT: sets HASH to the 32-bit FNV-1a hash of TEXT's characters, in the shell: a process per
# utterance (as cksum was) costs more than the synthesis jobs' own shells.
hash_of() {
  local text="$1" hash=2166136261 i char
  for ((i = 0; i < ${#text}; i++)); do
    printf -v char '%d' "'${text:i:1}"
    hash=$(( ((hash ^ char) * 16777619) & 0xFFFFFFFF ))
  done
  HASH=$hash
}

# Each utterance: WAV<TAB>TEXT into a list, and its synthesis job.
utterance() {  # LIST VOICE RATE PITCH TEXT [EFFECTS]
  local list="$1" voice="$2" rate="$3" pitch="$4" text="$5" effects="${6:-}"
  local key
  hash_of "$voice|$rate|$pitch|$text|$effects|"
  key=$HASH
  local name="${voice//+/_}"
  local wav="$WORK/wav/u$key-${name//:/_}.wav"
  echo "speak|$voice|$rate|$pitch|$wav|$text${effects:+|}${effects// /|}" >> jobs.txt
  [ -n "$list" ] && printf '%s\t%s\n' "$wav" "$text" >> "$list"
  LAST_WAV="$wav"
}

mapfile -t ALL_SENTENCES < "$SENTENCES"
TRAIN_PART=("${ALL_SENTENCES[@]:0:$TRAIN_SENTENCES}")
EVAL_PART=("${ALL_SENTENCES[@]:$TRAIN_SENTENCES:$EVAL_SENTENCES}")
WORDS="$DIGITS $COLOURS $ANSWERS"

# The telephone prompts' transcripts (full run): a tenth is held out with its recordings, and the
# training voices read the texts of the rest as further sentences.
PROMPT_TRAIN_TEXTS=()
if [ "$REDUCED" = 0 ]; then
  zcat "$PROMPT_TEXTS" | grep -v '^;' | grep ': ' | grep -v '\[' |
    sed 's/^\([^:]*\): *\(.*\)$/\1\t\2/' |
    awk -F'\t' '{ t = tolower($2); gsub(/[^a-z'"'"' ]/, " ", t); gsub(/ +/, " ", t); sub(/^ /, "", t); sub(/ $/, "", t);
                  if ($2 !~ /[0-9*#@]/ && t != "") print $1 "\t" t }' > prompts.tsv
  n=0
  while IFS=$'\t' read -r key text; do
    [ -f "$PROMPTS/$key.wav" ] || continue
    n=$((n + 1))
    [ $((n % 10)) = 0 ] || PROMPT_TRAIN_TEXTS+=("$text")
  done < prompts.tsv
fi

v=0
for voice in $TRAIN_VOICES; do
  v=$((v + 1))
  for i in "${!PROMPT_TRAIN_TEXTS[@]}"; do
    [ $((i % PROMPT_SHARE)) = $((v % PROMPT_SHARE)) ] && utterance train.tsv "$voice" 150 50 "${PROMPT_TRAIN_TEXTS[$i]}"
  done
  for rate in $SPEEDS; do
    for pitch in $PITCHES; do
      for s in "${TRAIN_PART[@]}"; do utterance train.tsv "$voice" "$rate" "$pitch" "$s"; done
      for w in $WORDS; do utterance train.tsv "$voice" "$rate" "$pitch" "$w"; done
    done
  done
  for pair in $VARIED; do
    for s in "${TRAIN_PART[@]}"; do utterance train.tsv "$voice" "${pair%%:*}" "${pair##*:}" "$s"; done
  done
  if [ "$REDUCED" = 0 ]; then  # augmentation: telephone band, level, reverberation, vocal tract
    for s in "${TRAIN_PART[@]:0:8}"; do
      utterance train.tsv "$voice" 150 50 "$s" "highpass 300 lowpass 3400"
      utterance train.tsv "$voice" 150 50 "$s" "vol 0.25"
      utterance train.tsv "$voice" 150 50 "$s" "reverb 40"
      utterance train.tsv "$voice" 150 50 "$s" "pitch 150"
      utterance train.tsv "$voice" 150 50 "$s" "speed 0.92"  # a longer vocal tract
      utterance train.tsv "$voice" 150 50 "$s" "speed 1.08"  # a shorter one
    done
  fi
done
# festival's voices read the sentences and words as they are and changed by sox, and half the
# training prompts' texts each
f=0
for voice in $FESTIVAL_VOICES; do
  f=$((f + 1))
  for i in "${!PROMPT_TRAIN_TEXTS[@]}"; do
    [ $((i % 2)) = $((f % 2)) ] && utterance train.tsv "festival:$voice" 150 50 "${PROMPT_TRAIN_TEXTS[$i]}"
  done
  for effects in "${FESTIVAL_VARIANTS[@]}"; do
    for s in "${TRAIN_PART[@]}" $WORDS; do utterance train.tsv "festival:$voice" 150 50 "$s" "$effects"; done
  done
done
for voice in $CALIBRATION_VOICES; do
  for s in "${EVAL_PART[@]}"; do utterance calibration.tsv "$voice" 150 50 "$s"; done
  for w in $WORDS; do utterance calibration.tsv "$voice" 150 50 "$w"; done
done

# Non-speech: digital silence, noises and tones, for the filler and the refusal cases.
NONSPEECH=()
nonspeech() {  # NAME SOX-SYNTH-ARGS...
  local out="$WORK/wav/nonspeech-$1.wav"
  shift
  [ -s "$out" ] || sox -R -n -r 8000 -c 1 -b 16 "$out" "$@"
  NONSPEECH+=("$out")
}
nonspeech silence trim 0 2
nonspeech white synth 2 whitenoise vol 0.3
nonspeech pink synth 2 pinknoise vol 0.5
nonspeech brown synth 2 brownnoise vol 0.8
nonspeech hum synth 2 sine 50 vol 0.5
nonspeech tone440 synth 2 sine 440 vol 0.5
nonspeech tone1000 synth 1.5 sine 1000 vol 0.3
nonspeech dialtone synth 2 sine 350 sine 440 remix - vol 0.4
nonspeech beeps synth 0.2 sine 900 pad 0 0.3 repeat 4 vol 0.5
nonspeech sweep synth 2 sine 200-3000 vol 0.4
nonspeech crowd synth 2 pinknoise band 500 400 tremolo 4 80 vol 0.9
for n in pink tone1000 crowd; do printf '%s\t\n' "$WORK/wav/nonspeech-$n.wav" >> calibration.tsv; done

# --- evaluation cases -----------------------------------------------------------------------
case_line() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >> cases.tsv; }
reading_cases() {  # GROUP "WAV<TAB>TEXT"...: each reading accepted as its text, refused as the next one's
  local group="$1"; shift
  local readings=("$@") i wav text other
  for i in "${!readings[@]}"; do
    IFS=$'\t' read -r wav text <<< "${readings[$i]}"
    IFS=$'\t' read -r _ other <<< "${readings[$(((i + 1) % ${#readings[@]}))]}"
    case_line "$group" accept "$wav" "$text" "$text"
    case_line "$group" refuse "$wav" "$other"
  done
}
read -r -a COLOUR_LIST <<< "$COLOURS"
for voice in $EVAL_VOICES; do
  group="synthetic"
  n=${#EVAL_PART[@]}
  for i in "${!EVAL_PART[@]}"; do
    s="${EVAL_PART[$i]}"
    utterance "" "$voice" 150 50 "$s"
    case_line "$group-sentence" accept "$LAST_WAV" "$s" "$s"
    case_line "$group-sentence" refuse "$LAST_WAV" "${EVAL_PART[$(((i + 1) % n))]}"
  done
  for d in $DIGITS; do
    utterance "" "$voice" 150 50 "$d"
    case_line "$group-digits" accept "$LAST_WAV" "${DIGITS// / | }" "$d"
  done
  for a in $ANSWERS; do
    utterance "" "$voice" 150 50 "$a"
    case_line "$group-yesno" accept "$LAST_WAV" "yes | no" "$a"
  done
  for c in $COLOURS; do
    utterance "" "$voice" 150 50 "$c"
    case_line "$group-words" accept "$LAST_WAV" "$(dev_options "$c" 0 "${COLOUR_LIST[@]}")" "$c"
    # the same recording against four other colours: none of them was said
    case_line "$group-words" refuse "$LAST_WAV" "$(dev_options "$c" 1 "${COLOUR_LIST[@]}")"
  done
done
for w in "${NONSPEECH[@]}"; do
  case_line nonspeech refuse "$w" "${EVAL_PART[0]}"
  case_line nonspeech refuse "$w" "yes | no"
done

# Real speech (full run): the telephone prompts, a tenth held out; the development recordings.
if [ "$REDUCED" = 0 ]; then
  n=0
  held=()
  while IFS=$'\t' read -r key text; do
    wav="$PROMPTS/$key.wav"
    [ -f "$wav" ] || continue
    n=$((n + 1))
    if [ $((n % 10)) = 0 ]; then
      printf '%s\t%s\n' "$wav" "$text" >> calibration.tsv
      held+=("$wav	$text")
    else
      printf '%s\t%s\n' "$wav" "$text" >> train.tsv
      for effects in "${PROMPT_VARIANTS[@]}"; do
        altered="$WORK/wav/prompt-${key//\//_}-${effects// /_}.wav"
        echo "alter|$wav|$altered|${effects// /|}" >> jobs.txt
        printf '%s\t%s\n' "$altered" "$text" >> train.tsv
      done
    fi
  done < prompts.tsv
  reading_cases prompts "${held[@]}"
  # klettres: letters and real words; alsa-utils: the channel phrases (Noise.wav is a refusal case)
  mkdir -p "$WORK/dev"
  DEV_WORDS=()
  while IFS=$'\t' read -r id w f; do
    out="$WORK/dev/$id.wav"
    [ -s "$out" ] || sox -R "$f" -r 8000 -c 1 -b 16 "$out" 2>/dev/null || continue
    DEV_WORDS+=("$w	$out")
  done < <(klettres_recordings)
  mapfile -t DEV_SET < <(printf '%s\n' "${DEV_WORDS[@]}" | cut -f1 | sort -u)
  for entry in "${DEV_WORDS[@]}"; do
    IFS=$'\t' read -r w out <<< "$entry"
    case_line real-dev accept "$out" "$(printf '%s\n' "${DEV_SET[@]}" | paste -sd'|' | sed 's/|/ | /g')" "$w"
    case_line real-dev refuse "$out" "$(dev_options "$w" 1 "${DEV_SET[@]}")"
  done
  for f in /usr/share/sounds/alsa/*.wav; do
    out="$WORK/dev/alsa-$(basename "$f")"
    [ -s "$out" ] || sox -R "$f" -r 8000 -c 1 -b 16 "$out" remix - 2>/dev/null || continue
    phrase="$(basename "$f" .wav | tr '_A-Z' ' a-z')"
    if [ "$phrase" = noise ]; then
      case_line nonspeech refuse "$out" "front left"
    else
      case_line real-dev accept "$out" "$phrase" "$phrase"
      case_line real-dev refuse "$out" "good morning"
    fi
  done
  # the development sets as the application checks them (scripts/development-cases.sh): real
  # single words in four-option grammars with and without silence after them, and phrases and
  # sentences against their own and five other sentences
  development_cases "$WORK" development-cases.tsv
  grep '^real-' development-cases.tsv >> cases.tsv
  for voice in awb rms; do  # flite voices of speakers never trained on (festival speaks kal and slt)
    for i in "${!EVAL_PART[@]}"; do
      s="${EVAL_PART[$i]}"
      out="$WORK/wav/flite-$voice-$i.wav"
      echo "flite_speak|$voice|$out|$s" >> jobs.txt
      case_line synthetic-flite accept "$out" "$s" "$s"
      case_line synthetic-flite refuse "$out" "${EVAL_PART[$(((i + 1) % ${#EVAL_PART[@]}))]}"
    done
  done
fi

echo "synthesising $(wc -l < jobs.txt) recordings" >&2
run_jobs jobs.txt

# --- training and evaluation ----------------------------------------------------------------
# language_folder OUT_DIR: the language folder of the model set in OUT_DIR, with the full dictionary
language_folder() {
  rm -rf "$1/Data/Lang"
  "$BIN/langkit" write "$1/english-language.json" "$1/Data/Lang" --dictionary "$DICTIONARY"
}
if [ "$REDUCED" = 0 ]; then  # the committed model set and the teacher itself on the same cases
  mkdir -p "$WORK/committed"
  cp "$ROOT/resources/Data/english-language.json" "$ROOT/resources/Data/english-models.json" "$WORK/committed/"
  language_folder "$WORK/committed"
  "$BIN/amtrain" eval --data "$WORK/committed/Data" --language Lang --cases cases.tsv --names application \
    --threads "$THREADS" 2> committed-failures.log | tee committed-eval.txt
fi
if [ "$TEACHER" = 1 ]; then
  "$BIN/amtrain" teacher --data "$DATA" --language Lang --train train.tsv --held-out calibration.tsv \
    --description "$ROOT/resources/Data/english-language.json" --out "$WORK" --mapped-out "$WORK/mapped" \
    --teacher "$TEACHER_MODEL" --phone-map "$PHONE_MAP" \
    --components "$TEACHER_COMPONENTS" --prior-frames "$PRIOR_FRAMES" --variance-floor "$VARIANCE_FLOOR" \
    --accept-target "$ACCEPT_TARGET" --threads "$THREADS"
  language_folder "$WORK/mapped"
  echo "the teacher's models mapped, before adaptation:"
  "$BIN/amtrain" eval --data "$WORK/mapped/Data" --language Lang --cases cases.tsv --names application \
    --threads "$THREADS" 2> mapped-failures.log | tee mapped-eval.txt
else
  ALIGNER=()  # the teacher's alignment of the training recordings instead of our own
  [ "$TEACHER_ALIGNED" = 1 ] && ALIGNER=(--teacher "$TEACHER_MODEL" --phone-map "$PHONE_MAP")
  # Our sets align their recordings on the dictionary's own pronunciations, every variant kept
  # (`langkit dict`). The shipped language keeps only the demo lessons' hand-checked pronunciation
  # of some frequent words ("and" /ae n d/ without /ah n d/, "to" /t uw/ without /t ah/), and sets
  # aligned on it recognise real and synthetic voices worse.
  rm -rf "$WORK/plain"
  "$BIN/langkit" write "$ROOT/resources/Data/english-language.json" "$WORK/plain/Lang" > /dev/null
  "$BIN/langkit" dict "$DICTIONARY" "$WORK/plain/Lang/Dict" --language "$ROOT/resources/Data/english-language.json" \
    > /dev/null
  "$BIN/amtrain" train --data "$WORK/plain" --language Lang --train train.tsv --held-out calibration.tsv \
    --description "$ROOT/resources/Data/english-language.json" --out "$WORK" \
    --components "$COMPONENTS" --rounds "$ROUNDS" --variance-floor "$VARIANCE_FLOOR" --accept-target "$ACCEPT_TARGET" \
    --context-leaves "$CONTEXT_LEAVES" --leaf-components "$LEAF_COMPONENTS" "${ALIGNER[@]}" --threads "$THREADS"
  if [ "$REDUCED" = 0 ] && [ "$TEACHER_BESIDE" = 1 ]; then
    # The teacher's triphone states tied in the same number of our contexts and adapted, searched beside
    # the trained sets on their calibration.
    mkdir -p "$WORK/trained"
    mv "$WORK/english-models.json" "$WORK/english-language.json" "$WORK/trained/"
    "$BIN/amtrain" teacher --data "$DATA" --language Lang --train train.tsv --held-out calibration.tsv \
      --description "$ROOT/resources/Data/english-language.json" --out "$WORK/teacher-context" \
      --teacher "$TEACHER_MODEL" --phone-map "$PHONE_MAP" --components "$TEACHER_COMPONENTS" \
      --context-leaves "$CONTEXT_LEAVES" --compensated-rounds "$TEACHER_ROUNDS" --prior-frames "$CONTEXT_PRIOR_FRAMES" \
      --variance-floor "$VARIANCE_FLOOR" --accept-target "$ACCEPT_TARGET" --threads "$THREADS"
    "$BIN/amtrain" beside --models "$WORK/trained" --beside "$WORK/teacher-context" --out "$WORK" \
      --filler-shift "$FILLER_SHIFT"
  fi
fi
cp "$ROOT/tools/amtrain/MODEL-CARD.md" "$WORK/MODEL-CARD.md"
if [ "$TO_RESOURCES" = 1 ]; then
  for f in english-models.json english-language.json MODEL-CARD.md; do cp "$WORK/$f" "$ROOT/resources/Data/$f"; done
  rm -rf "$ROOT/resources/Data/Lang"
  "$BIN/langkit" write "$ROOT/resources/Data/english-language.json" "$ROOT/resources/Data/Lang" --dictionary "$DICTIONARY"
fi
"$BIN/langkit" write "$WORK/english-language.json" "$WORK/Data/Lang" --dictionary "$DICTIONARY"
if [ "$REDUCED" = 1 ]; then
  # The context-independent layout (no trees, one set) is written as langkit reads it too.
  "$BIN/amtrain" train --data "$DATA" --language Lang --train train.tsv --held-out calibration.tsv \
    --description "$ROOT/resources/Data/english-language.json" --out "$WORK/independent" \
    --components "$COMPONENTS" --rounds "$ROUNDS" --variance-floor "$VARIANCE_FLOOR" --context-leaves 0 --sets 1 \
    --threads "$THREADS" 2> "$WORK/independent.log"
  "$BIN/langkit" write "$WORK/independent/english-language.json" "$WORK/independent/Lang"
  # The teacher's phones mapped into our features (two components a state) and adapted: the map
  # must bring its means nearer to our features' than its coefficients taken unchanged.
  "$BIN/amtrain" teacher --data "$DATA" --language Lang --train train.tsv --held-out calibration.tsv \
    --description "$ROOT/resources/Data/english-language.json" --out "$WORK/teacher" \
    --teacher "$TEACHER_MODEL" --phone-map "$PHONE_MAP" --components 2 \
    --compensated-rounds 1 --prior-frames "$PRIOR_FRAMES" --threads "$THREADS" 2> "$WORK/teacher.log"
  awk '$1 == "all" { print "per-phone distance from our features: unchanged " $3 ", mapped " $4 ", adapted " $5
                     exit !($4 < $3 && $5 < $4) }' "$WORK/teacher.log"
  # aligned_enough LOG: the teacher aligned nearly all the training recordings.
  aligned_enough() {
    awk '$2 == "teacher" && $3 == "aligned" { print; found = 1; enough = $4 >= 0.85 * $6 }
         END { exit !(found && enough) }' "$1"
  }
  # The same with the phones' states tied in context, each leaf formed from the teacher's triphones
  # in its contexts, on the teacher's alignment and fitted to two clusters of voices: every tied state
  # must be formed, the trees must have split some phone state, and the set must come as two.
  "$BIN/amtrain" teacher --data "$DATA" --language Lang --train train.tsv --held-out calibration.tsv \
    --description "$ROOT/resources/Data/english-language.json" --out "$WORK/teacher-context" \
    --teacher "$TEACHER_MODEL" --phone-map "$PHONE_MAP" --components 2 --context-leaves "$CONTEXT_LEAVES" \
    --alignment teacher --sets 2 --compensated-rounds 1 --prior-frames "$PRIOR_FRAMES" --threads "$THREADS" \
    2> "$WORK/teacher-context.log"
  awk '$1 == "formed" && $5 == "tied" { print; found = 1; all = $2 == $4 && $2 > 0 }
       END { exit !(found && all) }' "$WORK/teacher-context.log"
  aligned_enough "$WORK/teacher-context.log"
  grep -q '"ask"' "$WORK/teacher-context/english-language.json"
  grep -q '"sets": 2' "$WORK/teacher-context/english-models.json"
  # The teacher aligns the training recordings and a small model set is trained on its alignment.
  "$BIN/amtrain" train --data "$DATA" --language Lang --train train.tsv --held-out calibration.tsv \
    --description "$ROOT/resources/Data/english-language.json" --out "$WORK/aligned" --components 1 --rounds 2 \
    --compensated-rounds 1 --context-leaves 0 --sets 1 --teacher "$TEACHER_MODEL" --phone-map "$PHONE_MAP" \
    --threads "$THREADS" 2> "$WORK/aligned.log"
  aligned_enough "$WORK/aligned.log"
  language_folder "$WORK/teacher"
  "$BIN/amtrain" eval --data "$WORK/teacher/Data" --language Lang --cases cases.tsv --names application --pocketsphinx off \
    --min accept=35 --min refuse=60 --min nonspeech/refuse=80 2>/dev/null
  # The trained sets and the teacher's two sets in context searched together, as the full run joins them.
  "$BIN/amtrain" beside --models "$WORK" --beside "$WORK/teacher-context" --out "$WORK/beside" \
    --filler-shift "$FILLER_SHIFT"
  grep -q '"sets": 4' "$WORK/beside/english-models.json"
  language_folder "$WORK/beside"
  "$BIN/amtrain" eval --data "$WORK/beside/Data" --language Lang --cases cases.tsv --names application --pocketsphinx off \
    --min accept=45 --min refuse=60 --min nonspeech/refuse=95 2>/dev/null
  "$BIN/amtrain" eval --data "$WORK/Data" --language Lang --cases cases.tsv --pocketsphinx off \
    --min synthetic-digits/accept=50 --min synthetic-words/accept=50 --min accept=45 --min refuse=60 \
    --min nonspeech/refuse=95
  # The filler level a recording's first letter selects keeps its meaning: the same off-script
  # recordings named for level -1 ("A...") and level -2 ("B...") are refused no more often.
  refused_at() {  # PREFIX: off-script refusals with the recordings renamed to PREFIX...
    local prefix="$1" list="levels-$1.tsv"
    mkdir -p "$WORK/levels"
    : > "$list"
    while IFS=$'\t' read -r group kind wav options expected; do
      [ "$group" = synthetic-sentence ] && [ "$kind" = refuse ] || continue
      cp "$wav" "$WORK/levels/$prefix${wav##*/}"
      printf '%s\t%s\t%s\t%s\n' "$group" "$kind" "$WORK/levels/$prefix${wav##*/}" "$options" >> "$list"
    done < cases.tsv
    "$BIN/amtrain" eval --data "$WORK/Data" --language Lang --cases "$list" --pocketsphinx off 2>/dev/null | awk '$1 == "refuse" { print $3 }'
  }
  strict="$(refused_at N)"
  level1="$(refused_at A)"
  level2="$(refused_at B)"
  echo "off-script refusals by filler level: 0: $strict, -1: $level1, -2: $level2"
  if [ "$strict" -lt "$level1" ] || [ "$level1" -lt "$level2" ] || [ "$strict" -le "$level2" ]; then
    echo "a lower filler level refused more or as much" >&2
    exit 1
  fi
else
  "$BIN/amtrain" eval --data "$WORK/Data" --language Lang --cases cases.tsv --names application \
    --min synthetic-sentence/accept=95 --min synthetic-sentence/refuse=95 --min nonspeech/refuse=99 \
    --min synthetic-digits/accept=95 --min synthetic-yesno/accept=95 --min synthetic-words/accept=95 \
    --min synthetic-words/refuse=90 --min prompts/accept=95 --min prompts/refuse=95 \
    --min real-dev/accept=85 --min real-dev/refuse=90 \
    --min real-sentences/accept=96 --min real-sentences/refuse=96 --min real-words/choose=88 \
    --min real-words/accept=85 --min real-words/refuse=85 --min real-words-tight/accept=85 \
    --min real-words-tight/refuse=85 --threads "$THREADS"
fi
