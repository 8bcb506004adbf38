#!/usr/bin/env bash
# Sets up, builds and starts the app on its shipped content.
# Without arguments it runs headless at wall-clock pace for ten seconds; any
# arguments go to the app instead, e.g. scripts/run.sh --headless --seconds 5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
if (($# == 0)); then set -- --headless --realtime --seconds 10; fi
exec "${BUILD_DIR:-$root/build}/sanctuary" --assets "$root/assets" "$@"
