#!/usr/bin/env bash
# Sets up, checks the includes against the layer table, builds and runs every test with ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
# An include against the layer table fails before anything is built.
python3 "$root/scripts/check-includes.py"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure --timeout 300 -j "${JOBS:-$(nproc)}"
