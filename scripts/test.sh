#!/usr/bin/env bash
# Installs what is missing, builds every preset, runs every test and fuzzes the
# decoders and the parser for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
log=$(mktemp)
wineserver=""
trap 'rm -f "$log"; [ -z "$wineserver" ] || "$wineserver" -k 2>/dev/null || true' EXIT

step() { echo; echo "=== $* ==="; }

for p in default asan; do
  step "$p: build and test"
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
  ctest --preset "$p" -j "$jobs" 2>&1 | tee -a "$log"
done

step "mingw-x64: cross build and test under Wine"
cmake --preset mingw-x64 >/dev/null
cmake --build --preset mingw-x64 -j "$jobs"
# The prefix and settings of the mingw-x64 test preset, with no display so that
# nothing can open a window. The prefix is made once; a persistent server
# spares every test starting one of its own.
export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine64=$(sed -n 's/^QV_WINE64:FILEPATH=//p' build/mingw-x64/CMakeCache.txt)
[ -x "$wine64" ] || { echo "wine64 not found" >&2; exit 1; }
mkdir -p "$WINEPREFIX"
wineserver="$(dirname "$wine64")/wineserver"
"$wineserver" -p </dev/null >/dev/null 2>&1 || true  # one may be running already
"$wine64" wineboot </dev/null >/dev/null 2>&1
ctest --preset mingw-x64 -j "$jobs" 2>&1 | tee -a "$log"

step "mingw-x86: cross build"
cmake --preset mingw-x86 >/dev/null
cmake --build --preset mingw-x86 -j "$jobs"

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
