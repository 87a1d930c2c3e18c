#!/bin/sh
# Draws SEEDS cards of every hard-photo family and reads them with cardeval, one line per family
# (exact / refused / misread). Families: erased smudges (a rubbed mark beside a real one or alone),
# folds, shadow bands, a shadow band with a fold, blur up to sigma 3, rotation up to 8 degrees,
# washed-out exposure, half resolution, keystone, a desk background, pencil marks, light pencil marks
# (45–70 % of the ink's darkness, with the graphite's grain), light pencil photographed soft (blur
# sigma 1.5, 1.75, 2 and 2.5) or folded, a dark shadow band (about half the paper's brightness, a
# third of the card wide, slanting across the answers) over a crease, and the clean card.
# A turned card is drawn at 85 % of the frame, so that it stays whole in view as a pupil holds it.
# The pictures are read as the scan screen hands them to the reader (cardeval --scan: the shorter
# side scaled to 720 pixels), so a half-resolution photo is read as the app reads it.
# usage: families.sh CARDGEN CARDEVAL DIR [SEEDS [FAMILY...]]   (SEEDS defaults to 60; DIR is made and
# kept; with FAMILY names only those families are drawn)
set -eu
cardgen=$1
cardeval=$2
dir=$3
seeds=${4:-60}
[ $# -gt 4 ] && shift 4 || set --
families=" $* "
mkdir -p "$dir"

draw() { # FAMILY SEED ARGS...
  f_family=$1; f_seed=$2; shift 2
  case "$families" in "  " | *" $f_family "*) ;; *) return 0 ;; esac
  "$cardgen" --out "$dir/$f_family-$f_seed.png" --seed "$f_seed" --family "$f_family" "$@"
}

# A value between LOW and HIGH picked from the seed, with one decimal.
pick() { # SEED SALT LOW HIGH
  awk -v s="$1" -v t="$2" -v lo="$3" -v hi="$4" 'BEGIN { srand(s * 7919 + t); printf "%.1f", lo + rand() * (hi - lo) }'
}

seed=1
while [ "$seed" -le "$seeds" ]; do
  base=$((seed * 100))
  draw clean $((base + 1))
  draw erased $((base + 2)) --erased "$(pick "$seed" 1 20 60)" --erased-alone 3
  draw fold $((base + 3)) --fold
  draw shadow $((base + 4)) --shadow
  draw shadow-fold $((base + 5)) --shadow --fold
  draw blur $((base + 6)) --blur "$(pick "$seed" 2 1.5 3)"
  draw rotation $((base + 7)) --rotate "$(pick "$seed" 3 -8 8)" --scale 0.85
  draw washed $((base + 8)) --washed
  draw half $((base + 9)) --size 360x640
  draw keystone $((base + 10)) --keystone
  draw desk $((base + 11)) --desk
  draw pencil $((base + 12)) --pencil
  draw light-pencil $((base + 13)) --light-pencil
  for sigma in 1.5 1.75 2.0 2.5; do
    draw "light-pencil-blur-$sigma" $((base + 14)) --light-pencil --blur "$sigma"
  done
  draw light-pencil-fold $((base + 15)) --light-pencil --fold
  draw dark-shadow-crease $((base + 16)) --dark-shadow --fold
  seed=$((seed + 1))
done
"$cardeval" --scan "$dir"
