#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang in build-fuzz and runs each briefly on a copy
# of its committed seed corpus, several at once. Any finding (crash, sanitizer report, leak,
# time-out, memory limit) fails the run; its input is kept under build-fuzz/findings/.
#   scripts/fuzz-smoke.sh [SECONDS PER TARGET (30)] [TARGETS AT ONCE (the cores)]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-30}
at_once=${2:-$(nproc)}
build=$root/build-fuzz

# target folder-of-fuzz/ [libFuzzer options]
targets=(
  "fuzz_archive archive"
  "fuzz_replies replies"
  "fuzz_answer_key answer_key"
  "fuzz_zip zip -max_len=8192"
  "fuzz_paper paper -max_len=16384"
  "fuzz_wave wave"
  "fuzz_picture picture"
  "fuzz_configuration configuration"
  "fuzz_grammar_folder grammar_folder"
  "fuzz_language_folder language_folder"
  "fuzz_language_description language_description"
  "fuzz_package_reader package"
  "fuzz_meta_parser assessment"
  "fuzz_flow flow -max_total_time=5"
  "fuzz_analysis analysis -max_total_time=5"
  "fuzz_prompt_pack prompt_pack -max_total_time=5"
  "fuzz_mp3 mp3 -max_total_time=5"
  "fuzz_content_range content_range -max_total_time=5"
  "fuzz_secrets secrets -max_total_time=5"
  "fuzz_notifications notifications -max_total_time=5"
  "fuzz_card_reader card_reader -max_total_time=5"
  "fuzz_school_server school_server -max_total_time=5"
  "fuzz_xmpp_message xmpp_message -max_total_time=5"
  "fuzz_message_body message_body -max_total_time=5"
  "fuzz_challenge challenge -max_total_time=5"
  "fuzz_link_name link_name -max_total_time=5"
)

# build-fuzz is the sanitizer tree of the default build (cmake/ParloraSanitized.cmake), configured by it; the
# sanitized tests build there too, so after ./test.sh most of what the fuzzers link is already built.
(cd "$root" && cmake --preset default >/dev/null)
cmake --build "$root/build" --target sanitized_tree-configure >/dev/null
cmake --build "$build" --target fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$build/findings"
# Folders the fuzzers leave behind when a finding ends them go with the run.
export TMPDIR=$work/tmp

# run TARGET FOLDER [OPTIONS...]: one fuzzer; its log in $work/NAME.log, its verdict in $work/NAME.status.
run() {
  local target=$1 folder=$2
  shift 2
  mkdir -p "$work/$target"
  if "$build/bin/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -close_fd_mask=3 \
       -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$@" \
       "$work/$target" "$root/fuzz/$folder/corpus" >"$work/$target.log" 2>&1; then
    echo ok >"$work/$target.status"
  else
    echo failed >"$work/$target.status"
  fi
}

for entry in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  # shellcheck disable=SC2086
  run $entry &
done
wait

passed=0 failed=0
for entry in "${targets[@]}"; do
  target=${entry%% *}
  stats=$(grep -E '^stat::number_of_executed_units|cov: ' "$work/$target.log" | tail -2 | tr '\n' ' ' || true)
  if [ "$(cat "$work/$target.status")" = ok ]; then
    passed=$((passed + 1))
    echo "fuzz: $target ran ${seconds}s clean ($stats)"
  else
    failed=$((failed + 1))
    echo "fuzz: $target FAILED; its log ends:"
    tail -n 60 "$work/$target.log"
  fi
done
[ "$failed" -eq 0 ] || echo "fuzz: findings kept in $build/findings/"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
