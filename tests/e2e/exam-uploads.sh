# Sourced by the timed-test check scripts (sh) once they have set build, kept (the exam-score server's folder of
# uploads), work (a folder of their own) and fail(): reading the uploads the server kept.
# The entries of the spoken paper 3102's zip: the two answer files and one AMR per item recording window.
spoken_entries="X_3102_5_1_101.amr X_3102_6_2_201.amr answer.txt examResult.txt "
# upload_entries N: unpacks upload N into $work/N and prints its sorted entry names, the leading seconds and the
# owner cut off.
upload_entries() {
    mkdir "$work/$1" && "$build/bin/pkgtool" unzip "$kept/$1.zip" "$work/$1" > /dev/null || fail "upload $1 is no zip"
    (cd "$work/$1" && find . -type f | sed 's|^\./||; s|^[0-9]*-[^_]*_[0-9]*_(null)_|X_|' | LC_ALL=C sort | tr '\n' ' ')
}
