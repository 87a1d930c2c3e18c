#!/bin/sh
# demo-lessons-readings.sh BASE FLOW_DIR
# A learner's reading of each recorded sentence of the three lessons of the demo's third-grade book, spoken
# by espeak-ng in a voice other than the references' and made 8000 Hz mono 16-bit: FLOW_DIR/hello1.wav ..
# hello3.wav, colours1.wav .. colours3.wav and play1.wav .. play4.wav, the files that demo-lessons.yaml's
# microphone steps name. The lessons' last sentences have no study recording and are not read. BASE (the
# school server's address) is not needed.
set -u
dir=$2
read_aloud() { # NAME WORDS
    espeak-ng -v en-us+f3 -s 140 -w "$dir/spoken.wav" "$2." &&
        sox -R "$dir/spoken.wav" -r 8000 -c 1 -b 16 "$dir/$1.wav" || exit 1
}
read_aloud hello1 "hello, i'm lily"
read_aloud hello2 "hello, my name is tom"
read_aloud hello3 "nice to see you"
read_aloud colours1 "look at my kite"
read_aloud colours2 "it is red and yellow"
read_aloud colours3 "i like green"
read_aloud play1 "let's play in the park"
read_aloud play2 "ok, let's go"
read_aloud play3 "can you see the bird"
read_aloud play4 "yes, it is very big"
rm -f "$dir/spoken.wav"
