#!/usr/bin/env bash
# Installs what is missing, builds every preset, runs every test and fuzzes the
# decoders, the parser, the load and the exports for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
log=$(mktemp)
scratch=$(mktemp -d)
wineserver=""
trap 'rm -f "$log"; rm -rf "$scratch"; [ -z "$wineserver" ] || "$wineserver" -k 2>/dev/null || true' EXIT

step() { echo; echo "=== $* ==="; }

for p in default asan; do
  step "$p: build and test"
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
  ctest --preset "$p" -j "$jobs" 2>&1 | tee -a "$log"
  bash scripts/check-exports.sh elf "build/$p/libQuorvane.so"
  bash scripts/check-exports.sh elf-imports "build/$p/Tarnwick"
done

step "Tarnwick: the window under Xvfb"
bash scripts/window-test.sh linux build/default build/screens/tarnwick-linux.png 2>&1 | tee -a "$log"

step "install: what a caller gets"
prefix="$scratch/install"
cmake --install build/default --prefix "$prefix" >/dev/null
for f in lib/libQuorvane.so include/Quorvane.h share/doc/Quorvane/Quorvane.txt bin/qvinfo; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
"$prefix/bin/qvinfo" tests/data/sample.pdf >/dev/null
echo "installed: library, header, Quorvane.txt and qvinfo, which finds the library"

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
# A test process under Wine now and then fails without printing anything,
# which no failing test of ours does (seen once, not reproduced in a hundred
# launches); such a test gets one more run. The same tests run natively, in
# both Linux presets, with no second run.
ctest --preset mingw-x64 -j "$jobs" --repeat until-pass:2 2>&1 | tee -a "$log"
bash scripts/check-exports.sh pe x86_64-w64-mingw32-objdump build/mingw-x64/Quorvane.dll

step "mingw-x64: the nine answers are the same bytes as on Linux"
# Paths that end in blanks are left out: Windows drops such blanks when it
# opens a file, Linux does not.
fixtures=(tests/data/sample.pdf tests/data/sample-damaged-xref.pdf tests/data/hybrid.pdf tests/data/qpdf/*.pdf tests/data/encrypted/*.pdf
          tests/data/README.md tests/data tests/data/missing.pdf " tests/data/sample.pdf"
          "$(printf '\ttests/data/sample.pdf')")
build/default/qvinfo "${fixtures[@]}" >"$scratch/linux.txt"
"$wine64" build/mingw-x64/qvinfo.exe "${fixtures[@]}" </dev/null >"$scratch/windows.txt"
if ! cmp "$scratch/linux.txt" "$scratch/windows.txt"; then
  diff "$scratch/linux.txt" "$scratch/windows.txt" | head -40
  exit 1
fi
echo "qvinfo: $(wc -l <"$scratch/linux.txt") lines, the same on Linux and under Wine"

# Tarnwick.exe: what its import table binds and what its resources say.
tarnwick_exe() {  # OBJDUMP EXE DESCRIPTION
  bash scripts/check-exports.sh imports "$1" "$2"
  local rc
  rc=$("${1%objdump}windres" -i "$2" -O rc)
  for want in "VALUE \"FileDescription\", \"$3\"" "FILEVERSION 1, 0, 0, 0" "PRODUCTVERSION 1, 0, 0, 0" \
              'VALUE "FileVersion", "1.0.0.0"' 'VALUE "ProductVersion", "1.0.0.0"' \
              'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' 'level=""asInvoker""'; do
    grep -qF "$want" <<<"$rc" || { echo "$2: no $want in its resources" >&2; exit 1; }
  done
  echo "$2: version 1.0.0.0, \"$3\", manifest with common controls 6.0 and asInvoker"
}
tarnwick_exe x86_64-w64-mingw32-objdump build/mingw-x64/Tarnwick.exe "64 bit - Testapplication for Quorvane.dll"

step "mingw-x64: Tarnwick.exe under Wine and Xvfb"
# The script stops this prefix's display-less server and starts one on its display.
bash scripts/window-test.sh windows build/mingw-x64 build/screens/tarnwick-windows.png 2>&1 | tee -a "$log"

step "mingw-x86: cross build"
cmake --preset mingw-x86 >/dev/null
cmake --build --preset mingw-x86 -j "$jobs"
# This machine runs no 32-bit code: the exports are checked in the binary.
bash scripts/check-exports.sh pe-stdcall i686-w64-mingw32-objdump build/mingw-x86/Quorvane.dll \
  build/mingw-x86/libQuorvane.dll.a
tarnwick_exe i686-w64-mingw32-objdump build/mingw-x86/Tarnwick.exe "32 bit testapplication for Quorvane.dll"
# The caption, a UTF-16 text in the binary: only the 32-bit one.
captions=$(i686-w64-mingw32-strings -el build/mingw-x86/Tarnwick.exe | grep -o 'Ostrelin .*')
[ "$captions" = "Ostrelin ... call-/test-program for Quorvane.dll - 32 bit" ] ||
  { echo "Tarnwick.exe (x86) has the captions: $captions" >&2; exit 1; }
echo "build/mingw-x86/Tarnwick.exe: captioned \"$captions\""

step "fuzzing"
bash scripts/fuzz.sh

passed=0
failed=0
while read -r total fails; do
  passed=$((passed + total - fails))
  failed=$((failed + fails))
done < <(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log")
while read -r good bad; do
  passed=$((passed + good))
  failed=$((failed + bad))
done < <(sed -n 's/^window ([a-z]*): \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$log")
echo
echo "All builds, tests and fuzzers passed."
echo "tests: $passed passed, $failed failed"
