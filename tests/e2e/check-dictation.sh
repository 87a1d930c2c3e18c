#!/bin/sh
# check-dictation.sh DATA HOME: the school server kept one dictation report (request 34, "listenScore2") of
# "Unit 2 Colours": its good letters are the lesson's 38 letters, bad "0" and the score "100".
set -u
data=$1
set -- "$data"/received/scores/listenScore2-*.json
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "check-dictation.sh: $# listenScore2 reports kept, not 1" >&2
    exit 1
fi
# The kept values (the password left out): domain, user, user id, score, book, lesson, letters, good, bad, date.
values=$(tr -d ' \n' < "$1")
case $values in
*'"100","9001","897","38","38","0","'*) ;;
*) echo "check-dictation.sh: the report $values is not 100 points of 38 good letters and 0 bad" >&2; exit 1 ;;
esac
