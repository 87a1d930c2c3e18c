#!/usr/bin/env bash
# make-prompt-sounds.sh OUT_DIR PACKTOOL
# Writes the prompt sounds of the practice, start-up and device-check screens into OUT_DIR (PCM 16-bit mono
# 8000 Hz): spoken prompts by espeak-ng, signal tones by sox, and the feedback prompt pack
# "wavpathw.pac" (three voices of ten clips) by packtool.
set -euo pipefail
out=$1
packtool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

to_engine_format() {  # in.wav out.wav
  sox -R -G "$1" -r 8000 -c 1 -b 16 -e signed-integer "$2"
}

speak() {  # voice text out.wav
  espeak-ng -v "$1" -s 150 -w "$work/spoken.wav" "$2"
  to_engine_format "$work/spoken.wav" "$3"
}

tone() {  # out.wav, then sox synth arguments
  local target=$1
  shift
  sox -R -D -n -r 8000 -c 1 -b 16 -e signed-integer "$target" "$@"
}

speak en-us "Let's begin. First sentence." "$out/Let's begin First sentence.wav"
speak en-us "Next one." "$out/Next one.wav"
speak en-us "One more time." "$out/One more time.wav"
speak en-us "Try it again." "$out/Try it again.wav"
speak en-us "Go on." "$out/go_on.wav"
speak en-us "You have finished this session. Here is the result." \
  "$out/You have finished this session Here is the result.wav"
speak en-us "Listen and write the words you hear." "$out/dictate start.wav"
speak en-us "Please read the sentence shown on the screen." "$out/refuse.wav"
speak en-us "Hi! Welcome to Parlora. Let's practise English together." "$out/hi.wav"
speak en-us "Welcome back! Good to see you again so soon." "$out/3day.wav"
speak en-us "Welcome back! It has been a few days. Let's practise today." "$out/7day.wav"

tone "$out/blank.wav" trim 0 0.5
tone "$out/r_begin.wav" synth 0.18 sine 660:990 fade 0.01 0.18 0.04 vol 0.5
tone "$out/r_stop.wav" synth 0.22 sine 990:520 fade 0.01 0.22 0.05 vol 0.5
# A rising chord for a good score, a falling pair for a poor one.
tone "$work/g1.wav" synth 0.15 sine 523 vol 0.5
tone "$work/g2.wav" synth 0.15 sine 659 vol 0.5
tone "$work/g3.wav" synth 0.3 sine 784 fade 0 0.3 0.1 vol 0.5
sox -R "$work/g1.wav" "$work/g2.wav" "$work/g3.wav" "$out/goodscore.wav"
tone "$work/p1.wav" synth 0.2 sine 392 vol 0.5
tone "$work/p2.wav" synth 0.4 sine 330:262 fade 0 0.4 0.15 vol 0.5
sox -R "$work/p1.wav" "$work/p2.wav" "$out/poorscore.wav"

# Feedback clips: clip c of voice v is number 10v + c.
clips=(
  "It is too quiet or too noisy. Please read again."
  "Now listen to the model."
  "Let's compare. This is the model."
  "Very good!"
  "Try to read more smoothly, without stopping."
  "Your voice is too loud. Hold the microphone a little further away."
  "Please speak a little louder."
  "Excellent! That was perfect."
  "It is noisy here. Please find a quieter place."
  "And this is yours."
)
voices=(en-us en-gb en-us+f3)
mkdir -p "$work/clips"
for v in 0 1 2; do
  for c in $(seq 1 10); do
    speak "${voices[$v]}" "${clips[$((c - 1))]}" "$work/clips/$((10 * v + c)).wav"
  done
done
"$packtool" "$work/clips" "$out/wavpathw.pac" > /dev/null

# Chimes of the word round: a right answer, a wrong one, and five right in a row (MP3).
chime() {  # out.mp3, then sox synth arguments
  local target=$1
  shift
  tone "$work/chime.wav" "$@"
  sox -R "$work/chime.wav" -r 16000 "$target"
}
chime "$out/right.mp3" synth 0.25 sine 784:1175 fade 0.01 0.25 0.08 vol 0.5
chime "$out/error.mp3" synth 0.3 square 220:180 fade 0.01 0.3 0.1 vol 0.3
chime "$out/five.mp3" synth 0.5 sine 523:1568 fade 0.01 0.5 0.15 vol 0.5

# The earphone check's sample and the microphone check's spoken verdicts (Mandarin, MP3).
espeak-ng -v en-us -s 140 -w "$work/hello.wav" "Hello! How are you? Hi! I'm fine, thank you."
sox -R "$work/hello.wav" -r 22050 -c 1 -b 16 -e signed-integer "$out/hello.wav"
verdict() {  # text out.mp3
  espeak-ng -v cmn -s 150 -w "$work/verdict.wav" "$1"
  sox -R "$work/verdict.wav" -r 22050 -c 1 "$2"
}
verdict "声音太小，请靠近麦克风再录一次。" "$out/small.mp3"
verdict "噪音太大，请到安静的地方再录一次。" "$out/noisy.mp3"
verdict "声音正常，请听你的录音。" "$out/normal.mp3"
