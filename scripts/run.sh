#!/usr/bin/env bash
# Builds the release preset and prints the nine answers of the Quorvane library
# for each PDF file given: qvinfo loads libQuorvane.so and calls each export.
# Then, when there is a display (and this is not CI), it opens Tarnwick, the
# test program's window, and waits until that window is closed.
# Usage: bash scripts/run.sh [FILE.pdf...]   (no file: the two samples in tests/data)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
if [ $# -eq 0 ]; then
  set -- tests/data/sample.pdf tests/data/sample-damaged-xref.pdf
fi
build/release/qvinfo "$@"
display=${DISPLAY:-${WAYLAND_DISPLAY:-}}
if [ "${CI:-}" = true ] || [ -z "$display" ]; then
  echo "(no display: Tarnwick's window is not opened; run this where DISPLAY is set to see it)" >&2
elif [ ! -x build/release/Tarnwick ]; then
  echo "(Tarnwick was not built: GTK 3 development files are missing)" >&2
else
  echo "Opening Tarnwick on display $display; close its window to finish." >&2
  exec build/release/Tarnwick
fi
