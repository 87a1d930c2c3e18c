#!/bin/sh
# long-lesson-readings.sh BASE FLOW_DIR
# A learner's reading of each sentence of the demo's long lesson ("Unit 5 My day"), spoken by espeak-ng in a
# voice other than the references' and made 8000 Hz mono 16-bit: FLOW_DIR/day1.wav .. day12.wav, the files
# that long-lesson.yaml's microphone step names. BASE (the school server's address) is not needed.
set -u
dir=$2
n=0
for words in "i get up at seven" "i wash my face" "i have breakfast" "i go to school" "we read books" \
    "we sing songs" "we play games" "i have lunch at noon" "i go home at four" "i do my homework" \
    "i watch tv" "i go to bed at nine"; do
    n=$((n + 1))
    espeak-ng -v en-us+f3 -s 140 -w "$dir/spoken.wav" "$words." &&
        sox -R "$dir/spoken.wav" -r 8000 -c 1 -b 16 "$dir/day$n.wav" || exit 1
done
rm -f "$dir/spoken.wav"
