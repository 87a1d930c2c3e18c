#!/bin/sh
# first-lesson-readings.sh DIR
# A learner's reading of each sentence of the demo's first lesson ("Unit 2 Colours"), spoken by espeak-ng
# in a voice other than the references' and made 8000 Hz mono 16-bit: DIR/kite.wav, DIR/colours.wav and
# DIR/green.wav, the files that the flows' microphone steps name, one per round. Prints one line per
# reading: the file, a tab, and the sentence's words in lower case.
set -u
dir=$1
for reading in "kite:look at my kite" "colours:it is red and yellow" "green:i like green"; do
    file=$dir/${reading%%:*}.wav words=${reading#*:}
    espeak-ng -v en-us+f3 -s 140 -w "$dir/spoken.wav" "$words." &&
        sox -R "$dir/spoken.wav" -r 8000 -c 1 -b 16 "$file" || exit 1
    printf '%s\t%s\n' "$file" "$words"
done
rm -f "$dir/spoken.wav"
