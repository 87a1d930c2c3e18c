#!/bin/sh
# check-dictation-book.sh DATA HOME: the school server kept a dictation report (request 34, "listenScore2") of
# each lesson of the default book, every letter good: Unit 1 (lesson 896) its 39 letters, Unit 2 (897) its
# 38, Unit 3 (898) its 55; the lines without a recording count no letters.
set -u
data=$1
set -- "$data"/received/scores/listenScore2-*.json
if [ $# -ne 3 ]; then
    echo "check-dictation-book.sh: $# listenScore2 reports kept, not 3" >&2
    exit 1
fi
reports=$(for report in "$@"; do tr -d ' \n' < "$report"; echo; done)
for expected in '"100","9001","896","39","39","0","' '"100","9001","897","38","38","0","' \
                '"100","9001","898","55","55","0","'; do
    case $reports in
    *"$expected"*) ;;
    *) echo "check-dictation-book.sh: no report $expected among: $reports" >&2; exit 1 ;;
    esac
done
