#!/usr/bin/env bash
# Builds the release preset and inspects PDF files with what the engine reads so
# far: header, cross-reference data and trailers, or the repair scan.
# Usage: bash scripts/run.sh [FILE.pdf...]   (no file: the two samples in tests/data)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
if [ $# -eq 0 ]; then
  set -- tests/data/sample.pdf tests/data/sample-damaged-xref.pdf
fi
build/release/qvscan "$@"
echo
echo "Not built yet: the document load (object index, object streams, security handler, page tree, Info),"
echo "the Quorvane library with its nine exports, and the Tarnwick program."
