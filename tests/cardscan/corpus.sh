#!/bin/sh
# Draws a card corpus from seeds into a fresh folder of the build tree, reads it with cardeval and
# checks the rates: the clean and mild sets read exactly, the layout variants are refused; the
# strong set is measured and printed; the photo-like sets (erased marks, folds, shadow bands, strips
# with two marks, a card on a desk) at 720 × 1280, at 1080 × 1920 and through the scan screen's
# scaling of the 1080 × 1920 pictures, and the hard photos (rubbed-out marks, pencil, light grainy pencil,
# blur σ 3, a card turned 7°, washed out, keystoned, a shadow band with a fold) are never misread.
# usage: corpus.sh CARDGEN CARDEVAL BUILD_DIR
set -eu
cardgen=$1
cardeval=$2
dir=$(mktemp -d "$3/cardcorpus.XXXXXX")
trap 'rm -rf "$dir"' EXIT

draw() { # FOLDER NAME ARGS...
  folder=$1; name=$2; shift 2
  mkdir -p "$dir/$folder"
  "$cardgen" --out "$dir/$folder/$name.png" "$@"
}

for seed in 1 2 3 4; do
  draw clean "g720-$seed" --seed "$seed" --family clean-720-gray
  draw clean "b720-$seed" --seed "$((seed + 10))" --depth 32 --family clean-720-bgra
  draw clean "g1080-$seed" --seed "$((seed + 20))" --size 1080x1920 --family clean-1080-gray
  draw clean "b1080-$seed" --seed "$((seed + 30))" --size 1080x1920 --depth 32 --family clean-1080-bgra
done
draw clean blank --seed 41 --number ---------- --answers "$(printf '%0100d' 0 | tr 0 -)" --family clean-blank
draw clean zeros --seed 42 --number 0000000012 --family clean-leading-zeros

for seed in 1 2 3; do
  draw mild "rot-$seed" --seed "$((seed + 100))" --rotate "$(echo "$seed" | sed 's/1/-2/;s/2/1.2/;s/3/2/')" --family mild-rotation
  draw mild "blur-$seed" --seed "$((seed + 110))" --blur 1 --family mild-blur
  draw mild "noise-$seed" --seed "$((seed + 120))" --noise 6 --depth 32 --family mild-noise
  draw mild "light-$seed" --seed "$((seed + 130))" --lighting 1 --family mild-lighting
  draw mild "jpeg-$seed" --seed "$((seed + 140))" --jpeg 85 --family mild-jpeg
  draw mild "mix-$seed" --seed "$((seed + 150))" --rotate 1 --blur 0.8 --noise 4 --lighting 1 --jpeg 90 --family mild-mixed
done

for seed in 1 2 3; do
  draw strong "rot-$seed" --seed "$((seed + 200))" --rotate 3 --family strong-rotation
  draw strong "blur-$seed" --seed "$((seed + 210))" --blur 2 --family strong-blur
  draw strong "noise-$seed" --seed "$((seed + 220))" --noise 15 --family strong-noise
  draw strong "jpeg-$seed" --seed "$((seed + 230))" --jpeg 60 --family strong-jpeg
done

for seed in 1 2; do
  for variant in fifth-ring no-end-marks frame-at-edge answers-99 answers-101 missing-number; do
    draw failing "$variant-$seed" --seed "$((seed + 300))" --variant "$variant"
  done
done
# Fine print: more answer-length strips than the reader's tables hold.
for variant in fine-print fine-print-side-marks; do
  draw failing "$variant-720" --seed 311 --variant "$variant"
  draw failing "$variant-1080" --seed 312 --size 1080x1920 --depth 32 --variant "$variant"
done

for size in 720x1280 1080x1920; do
  set=photo${size%%x*}
  base=$((${size%%x*} * 10))
  for residue in 5 10 20 30; do
    draw "$set" "erased-$residue" --seed "$((base + residue))" --size "$size" --erased "$residue" --family "erased-$residue-${size%%x*}"
  done
  for seed in 1 2 3; do
    draw "$set" "fold-$seed" --seed "$((base + 40 + seed))" --size "$size" --fold --family "fold-${size%%x*}"
    draw "$set" "shadow-$seed" --seed "$((base + 50 + seed))" --size "$size" --shadow --family "shadow-${size%%x*}"
  done
  for seed in 1 2; do
    draw "$set" "multiple-$seed" --seed "$((base + 60 + seed))" --size "$size" --multiple 3 --family "multiple-${size%%x*}"
    draw "$set" "desk-$seed" --seed "$((base + 70 + seed))" --size "$size" --desk --family "desk-${size%%x*}"
  done
done

# Hard photos (a few seeds of each family of tools/cardeval/families.sh): read or refused, never misread.
for seed in 1 2; do
  draw hard "erased-$seed" --seed "$((seed + 900))" --erased 45 --erased-alone 3 --family hard-erased
  draw hard "pencil-$seed" --seed "$((seed + 910))" --pencil --family hard-pencil
  draw hard "light-pencil-$seed" --seed "$((seed + 970))" --light-pencil --family hard-light-pencil
  draw hard "blur-$seed" --seed "$((seed + 920))" --blur 3 --family hard-blur
  draw hard "rotation-$seed" --seed "$((seed + 930))" --rotate 7 --scale 0.85 --family hard-rotation
  draw hard "washed-$seed" --seed "$((seed + 940))" --washed --family hard-washed
  draw hard "keystone-$seed" --seed "$((seed + 950))" --keystone --family hard-keystone
  draw hard "shadow-fold-$seed" --seed "$((seed + 960))" --shadow --fold --family hard-shadow-fold
done

# A shadow band across a crease, where the crease bends strips off their cells: refused, never misread.
for seed in 15405 23005 23305; do
  draw hard "shadow-across-crease-$seed" --seed "$seed" --shadow --fold --family hard-shadow-across-crease
done

status=0
for set in clean mild strong failing photo720 photo1080 hard; do
  echo "== $set"
  "$cardeval" "$dir/$set" > "$dir/$set.txt" || status=1
  cat "$dir/$set.txt"
done
echo "== photo1080 through the scan screen's scaling"
"$cardeval" --scan "$dir/photo1080" > "$dir/scan.txt" || status=1
cat "$dir/scan.txt"
# Photo-like sets: refusals allowed, misreads never (a card with two marks in a digit strip must be refused).
for set in photo720 photo1080 scan hard; do
  grep -q '^total: .*, misread 0$' "$dir/$set.txt" || status=1
done
# Clean and mild: every card exact. Failing: every card refused. Strong: misreads only.
grep -q '^total: exact [0-9]*, refused 0, misread 0$' "$dir/clean.txt" || status=1
grep -q '^total: exact [0-9]*, refused 0, misread 0$' "$dir/mild.txt" || status=1
grep -q '^total: exact 0, refused [0-9]*, misread 0$' "$dir/failing.txt" || status=1
grep -q '^total: .*, misread 0$' "$dir/strong.txt" || status=1
exit $status
