#!/usr/bin/env bash
# Writes the evaluation cases of the development sets: real speakers the acoustic model never
# trained on, checked as the application checks them (`amtrain eval --names application`).
#
#   scripts/development-cases.sh WORK [--install]
#
# WORK/dev receives the recordings (8 kHz mono 16-bit), WORK/development-cases.tsv the cases:
# - real-words, real-words-tight: klettres-data's words and saytime's words, each in a grammar of
#   four words ("wordRecord.wav"), with 0.4 s of silence before and after the word, and cut tight
#   after it; kinds choose (the grammar without the filler: forced choice), accept (the spoken
#   word picked; `amtrain eval` counts another option picked too) and refuse (four other words);
# - real-sentences: alsa-utils' channel phrases and pocketsphinx-testdata's sentences
#   ("NrecordedFile.wav"), each accepted against its own sentence and refused against five others;
# - real-words-noise60, real-sentences-noise60: the same words (0.4 s after) and sentences with
#   white noise at -60 dBFS mixed in, as a quiet real microphone gives, against digital silence;
# - nonspeech: noises, tones and digital silence made by sox and alsa-utils' noise, refused
#   against a sentence and against four words.
# Sourced, it defines development_cases WORK CASES only.
set -euo pipefail

DEV_PACKAGES="klettres-data saytime alsa-utils pocketsphinx-testdata sox libsox-fmt-all"
DEV_READINGS=/usr/share/pocketsphinx/test/data
# shellcheck source=scripts/klettres-recordings.sh
source "$(dirname "${BASH_SOURCE[0]}")/klettres-recordings.sh"

# dev_options WORD OFFSET LIST...: four words of LIST from OFFSET places after WORD, " | " between
dev_options() {
  local word="$1" offset="$2"; shift 2
  local list=("$@") i
  for i in "${!list[@]}"; do [ "${list[$i]}" = "$word" ] && break; done
  local n=${#list[@]} k out=""
  for k in 0 1 2 3; do out="$out${out:+ | }${list[$(((i + offset + k) % n))]}"; done
  echo "$out"
}

dev_saytime_word() {  # NUMBER: the word saytime's clip of a number says
  local ones=(zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen
    seventeen eighteen nineteen) tens=([2]=twenty [3]=thirty [4]=forty [5]=fifty)
  if [ "$1" -lt 20 ]; then echo "${ones[$1]}"; else echo "${tens[$(($1 / 10))]}"; fi
}

# dev_word_clip IN OUT [SOX INPUT OPTIONS...]: the word with its own silence trimmed at both ends
# and 0.4 s before it, then OUT (0.4 s after) and OUT with "-tight" before .wav (nothing after).
dev_word_clip() {
  local in="$1" out="$2"; shift 2
  local tight="${out%.wav}-tight.wav"
  [ -s "$out" ] && [ -s "$tight" ] && return 0
  sox -R "$@" "$in" -r 8000 -c 1 -b 16 "$tight" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse \
    pad 0.4 0 2>/dev/null || return 1
  sox -R "$tight" "$out" pad 0 0.4
}

# dev_noisy IN: IN with white noise at -60 dBFS mixed in, written beside it ("-noise60" before .wav)
dev_noisy() {
  local out="${1%.wav}-noise60.wav"
  if [ ! -s "$out" ]; then
    sox -R -n -r 8000 -c 1 -b 16 "$out.noise.wav" synth "$(soxi -D "$1")" whitenoise vol -60dB
    sox -R -m -v 1 "$1" -v 1 "$out.noise.wav" -b 16 "$out"
    rm -f "$out.noise.wav"
  fi
  echo "$out"
}

development_cases() {
  local work="$1" cases="$2"
  local dev="$work/dev" id w f out entry i j other
  mkdir -p "$dev"
  : > "$cases"
  line() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >> "$cases"; }
  # single words
  local clips=()
  while IFS=$'\t' read -r id w f; do
    case "$id" in *-syllab-*) ;; *) continue ;; esac
    dev_word_clip "$f" "$dev/word-$id.wav" && clips+=("$w	$dev/word-$id.wav")
  done < <(klettres_recordings)
  for f in /usr/share/saytime/*.au; do
    [ -f "$f" ] || continue
    w="$(basename "$f" .au)"
    case "$w" in the_time_is) continue ;; oclock) w="o'clock" ;; [0-9]*) w="$(dev_saytime_word "$w")" ;; esac
    dev_word_clip "$f" "$dev/word-saytime-$(basename "$f" .au).wav" -t ul -r 8000 -c 1 &&  # headerless mu-law
      clips+=("$w	$dev/word-saytime-$(basename "$f" .au).wav")
  done
  local words
  mapfile -t words < <(printf '%s\n' "${clips[@]}" | cut -f1 | sort -u)
  for entry in "${clips[@]}"; do
    IFS=$'\t' read -r w out <<< "$entry"
    for f in "$out:real-words" "${out%.wav}-tight.wav:real-words-tight" "$(dev_noisy "$out"):real-words-noise60"; do
      line "${f##*:}" choose "${f%:*}" "$(dev_options "$w" 0 "${words[@]}")" "$w"
      line "${f##*:}" accept "${f%:*}" "$(dev_options "$w" 0 "${words[@]}")" "$w"
      line "${f##*:}" refuse "${f%:*}" "$(dev_options "$w" 1 "${words[@]}")"
    done
  done
  # phrases and sentences
  local readings=()
  for f in /usr/share/sounds/alsa/*.wav; do
    [ -f "$f" ] || continue
    [ "$(basename "$f")" = Noise.wav ] && continue
    out="$dev/alsa-$(basename "$f")"
    [ -s "$out" ] || sox -R "$f" -r 8000 -c 1 -b 16 "$out" remix - 2>/dev/null || continue
    readings+=("$out	$(basename "$f" .wav | tr '_A-Z' ' a-z')")
  done
  if [ -f "$DEV_READINGS/goforward.raw" ]; then
    out="$dev/read-goforward.wav"
    [ -s "$out" ] || sox -R -t raw -r 16000 -e signed -b 16 -c 1 "$DEV_READINGS/goforward.raw" -r 8000 "$out"
    readings+=("$out	go forward ten meters")
  fi
  for f in cards/cards.transcription librivox/transcription; do  # "<s> TEXT </s> (ID)": ID.wav
    [ -f "$DEV_READINGS/$f" ] || continue
    while read -r entry; do
      id="${entry##*(}"; id="${id%)}"
      out="$dev/read-$id.wav"
      [ -s "$out" ] || sox -R "$DEV_READINGS/$(dirname "$f")/$id.wav" -r 8000 "$out"
      readings+=("$out	$(sed -E 's/^<s> *//; s/ *<\/s>.*//' <<< "$entry")")
    done < "$DEV_READINGS/$f"
  done
  for i in "${!readings[@]}"; do
    IFS=$'\t' read -r out w <<< "${readings[$i]}"
    for f in "$out:real-sentences" "$(dev_noisy "$out"):real-sentences-noise60"; do
      line "${f##*:}" accept "${f%:*}" "$w" "$w"
      for j in 1 2 3 4 5; do
        IFS=$'\t' read -r _ other <<< "${readings[$(((i + j) % ${#readings[@]}))]}"
        line "${f##*:}" refuse "${f%:*}" "$other"
      done
    done
  done
  # non-speech
  local noises=("silence trim 0 2" "white synth 2 whitenoise vol 0.3" "pink synth 2 pinknoise vol 0.5"
    "brown synth 2 brownnoise vol 0.8" "hum synth 2 sine 50 vol 0.5" "tone440 synth 2 sine 440 vol 0.5"
    "dialtone synth 2 sine 350 sine 440 remix - vol 0.4" "beeps synth 0.2 sine 900 pad 0 0.3 repeat 4 vol 0.5"
    "sweep synth 2 sine 200-3000 vol 0.4" "crowd synth 2 pinknoise band 500 400 tremolo 4 80 vol 0.9")
  local clipsOut=()
  for entry in "${noises[@]}"; do
    read -r -a f <<< "$entry"
    out="$dev/nonspeech-${f[0]}.wav"
    [ -s "$out" ] || sox -R -n -r 8000 -c 1 -b 16 "$out" "${f[@]:1}"
    clipsOut+=("$out")
  done
  if [ -f /usr/share/sounds/alsa/Noise.wav ]; then
    out="$dev/alsa-Noise.wav"
    [ -s "$out" ] || sox -R /usr/share/sounds/alsa/Noise.wav -r 8000 -c 1 -b 16 "$out" remix - 2>/dev/null
    clipsOut+=("$out")
  fi
  for out in "${clipsOut[@]}"; do
    line nonspeech refuse "$out" "go forward ten meters"
    line nonspeech refuse "$out" "$(dev_options "${words[0]:-yes}" 0 "${words[@]:-yes no red blue}")"
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ $# -ge 1 ] || { echo "usage: $0 WORK [--install]" >&2; exit 64; }
  if [ "${2:-}" = --install ]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $DEV_PACKAGES
  fi
  mkdir -p "$1"
  development_cases "$(cd "$1" && pwd)" "$(cd "$1" && pwd)/development-cases.tsv"
  echo "$(wc -l < "$1/development-cases.tsv") cases in $1/development-cases.tsv" >&2
fi
