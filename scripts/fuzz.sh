#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while on a
# scratch copy of its corpus, all at once. Fails on any crash, leak, timeout or
# memory blow-up; the input that caused it is kept in build/fuzz/artifacts/.
# QV_FUZZ_SECONDS sets the time per target (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QV_FUZZ_SECONDS:-30}
build=build/fuzz
# The engine is compiled for coverage and the sanitizers; the fuzz targets add
# the libFuzzer driver when they link.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DQV_BUILD_FUZZ=ON -DBUILD_TESTING=OFF -DQV_BUILD_BENCH=OFF >/dev/null

targets=()
for dir in fuzz/corpus/*/; do
  targets+=("$(basename "$dir")")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build/artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

declare -A pids
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  cp fuzz/corpus/"$t"/* "$scratch/$t/"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$artifacts/$t-" -print_final_stats=1 "$scratch/$t" \
    >"$scratch/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    echo "fuzz_$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    failed=1
    echo "fuzz_$t: FAILED"
    tail -n 60 "$scratch/$t.log"
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found faults; inputs are in $artifacts."
  exit 1
fi
echo "Fuzzing found nothing."
