#!/usr/bin/env bash
# Draws the README's picture of each zone (docs/img/zone-1.png .. zone-4.png):
# the app, headless and off-screen, jumps to one guided location in each zone
# and keeps the last frame. Uses a fresh data folder so no saved progress shows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# zone number and the location (content/locations.md, from 0) that lies in it
shots="1:0 2:3 3:7 4:11"
for shot in $shots; do
  zone="${shot%%:*}" location="${shot##*:}"
  printf '{"at": 6, "call": {"target": "CameraRig/JumpManager", "component": "jumpToManager", "method": "jumpTo", "argument": %s}}\n' \
    "$location" >"$work/zone-$zone.jsonl"
  "$build/sanctuary" --headless --offscreen --quiet --scene main --window 960x540 --assets "$root/assets" \
    --data "$work/data-$zone" --set authServiceUrl=http://127.0.0.1:9 \
    --script "$work/zone-$zone.jsonl" --seconds 9 --screenshot "$root/docs/img/zone-$zone.png"
done
