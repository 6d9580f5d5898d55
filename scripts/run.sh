#!/usr/bin/env bash
# Builds the release preset and runs the system's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
echo
echo "Built the engine's object layer (build/release)."
echo "Still missing: the document reader, the Quorvane library with its nine exports and the Tarnwick program;"
echo "until they exist there is no PDF file to read information from."
