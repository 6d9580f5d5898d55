#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

step() { echo; echo "=== $* ==="; }

step "default: build and test"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

step "asan: build and test"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

for p in mingw-x64 mingw-x86; do
  step "$p: cross build"
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
done
echo
echo "All builds and tests passed."
