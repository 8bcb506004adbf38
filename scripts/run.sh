#!/usr/bin/env bash
# Sets up, builds and starts the app on its shipped content, in a window.
# Any arguments go to the app, e.g. scripts/run.sh --headless --seconds 5.
# Where no sign-in service answers at the configured loopback address, one is
# started for the run (its accounts in the user's data folder) and stopped after.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null

data="${XDG_DATA_HOME:-$HOME/.local/share}/sanctuary"
mkdir -p "$data"
url="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("authServiceUrl", ""))' "$root/assets/settings.json")"
# Only a service on this machine's loopback is ours to start.
if [[ "$url" =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/?$ ]]; then
  port="${BASH_REMATCH[2]}"
  answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
  if ! answers; then
    "$build/sanctuary-auth" --db "$data/auth.db" serve --address 127.0.0.1 --port "$port" \
      >>"$data/auth.log" 2>&1 &
    auth_pid=$!
    trap 'kill "$auth_pid" 2>/dev/null; wait "$auth_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do answers && break; sleep 0.1; done
    answers || echo "run.sh: the sign-in service did not start; see $data/auth.log" >&2
  fi
fi

status=0
"$build/sanctuary" --assets "$root/assets" "$@" || status=$?
exit "$status"
