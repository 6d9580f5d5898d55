#!/usr/bin/env bash
# Installs what is missing, builds every preset, runs every test and fuzzes the
# decoders and the parser for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

step() { echo; echo "=== $* ==="; }

for p in default asan; do
  step "$p: build and test"
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
  ctest --preset "$p" -j "$jobs" 2>&1 | tee -a "$log"
done

for p in mingw-x64 mingw-x86; do
  step "$p: cross build"
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
done

step "fuzzing"
bash scripts/fuzz.sh

passed=0
failed=0
while read -r total fails; do
  passed=$((passed + total - fails))
  failed=$((failed + fails))
done < <(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log")
echo
echo "All builds, tests and fuzzers passed."
echo "tests: $passed passed, $failed failed"
