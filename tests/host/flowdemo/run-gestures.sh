#!/bin/sh
# run-gestures.sh FLOWDEMO gestures|wrong-include|camera-option
# Runs the demo application's touch and camera flows in a folder of their own, beside QR codes of "hello"
# and "bye" drawn by qrencode and a tone for the microphone:
#   gestures        gestures.yaml passes, both steps of the included file ran, and the recording of the
#                   1.5 s hold lasts about that long;
#   wrong-include   with a wrong assertVisible in the included file, the run fails naming that file and line;
#   camera-option   --camera shows the picture to the scanner without a camera step; a picture that does not
#                   decode stops the start, or fails the camera step, with its name.
set -u
app=$1 mode=$2
here=$(cd "$(dirname "$0")" && pwd)
d=$(mktemp -d "${TMPDIR:-/tmp}/flowdemo-gestures-XXXXXX")
trap 'rm -rf "$d"' EXIT
cp "$here"/*.yaml "$d/" && qrencode -s 6 -o "$d/qr-hello.png" hello && qrencode -s 6 -o "$d/qr-bye.png" bye && sox -R -n -r 8000 -c 1 -b 16 "$d/tone.wav" synth 4 sine 440 || exit 1
fail() { echo "run-gestures.sh: $*" >&2; cat "$d/out" >&2; exit 1; }
case $mode in
gestures)
    "$app" --home "$d/home" --microphone "$d/tone.wav" --flow "$d/gestures.yaml" --screenshot-dir "${SCREENSHOT_DIR:-$d/shots}" > "$d/out" 2>&1 || fail "the flow failed"
    grep -q "to-gestures.yaml line 2: tapOn" "$d/out" && grep -q "to-gestures.yaml line 3: assertVisible" "$d/out" || fail "the included steps did not run"
    seconds=$(soxi -D "$d/home/Documents/held.wav") || fail "no recording"
    # It ends at the lift: never shorter than the hold, and never much longer (a loaded machine lifts late).
    awk -v s="$seconds" 'BEGIN { exit !(s > 1.3 && s < 2.5) }' || fail "the recording lasts $seconds s"
    ;;
wrong-include)
    sed -i 's/"Hold to record"$/"Hold to talk"/' "$d/to-gestures.yaml"
    "$app" --home "$d/home" --flow "$d/gestures.yaml" > "$d/out" 2>&1 && fail "the flow passed"
    grep -q "FAILED\] $d/to-gestures.yaml line 3: assertVisible \"Hold to talk\"" "$d/out" || fail "no failure with the file and line"
    ;;
camera-option)
    "$app" --home "$d/home" --camera "$d/qr-hello.png" --flow "$d/scan.yaml" > "$d/out" 2>&1 || fail "the scanner did not read the picture"
    printf 'not a picture' > "$d/broken.png"
    "$app" --home "$d/home" --camera "$d/broken.png" --headless > "$d/out" 2>&1
    [ $? -eq 2 ] && grep -q "broken.png" "$d/out" || fail "a broken picture did not stop the start"
    printf -- '- camera: [qr-hello.png, broken.png]\n' > "$d/broken-camera.yaml"
    "$app" --home "$d/home" --flow "$d/broken-camera.yaml" > "$d/out" 2>&1
    [ $? -eq 1 ] && grep -q "FAILED\] line 1: camera .*cannot decode the picture $d/broken.png" "$d/out" || fail "a broken picture did not fail the step"
    ;;
*) echo "usage: run-gestures.sh FLOWDEMO gestures|wrong-include|camera-option" >&2; exit 2 ;;
esac
