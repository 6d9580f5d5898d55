#!/usr/bin/env bash
# Builds the release preset and prints the nine answers of the Quorvane library
# for each PDF file given: qvinfo loads libQuorvane.so and calls each export.
# Usage: bash scripts/run.sh [FILE.pdf...]   (no file: the two samples in tests/data)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
if [ $# -eq 0 ]; then
  set -- tests/data/sample.pdf tests/data/sample-damaged-xref.pdf
fi
exec build/release/qvinfo "$@"
