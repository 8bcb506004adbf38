#!/usr/bin/env bash
# Sets up, builds and starts the app on its shipped content.
# Arguments go to the app, e.g. scripts/run.sh --headless --seconds 5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
exec "${BUILD_DIR:-$root/build}/sanctuary" --assets "$root/assets" "$@"
