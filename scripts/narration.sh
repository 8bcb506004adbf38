#!/bin/sh
# Makes the narration WAVs that ship in assets/narration/ from the info points'
# texts: assets/info/<path>.json becomes assets/narration/<path>.wav, spoken by
# espeak-ng (title, then text) and stored by sox as 16 kHz mono IMA ADPCM, which
# is small and which the app decodes with SDL's WAV loader.
#
#   scripts/narration.sh            remake the WAVs older than their text
#   scripts/narration.sh --force    remake every WAV
#   VOICE=en-us SPEED=150 scripts/narration.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
force=no
[ "${1:-}" = "--force" ] && force=yes
voice=${VOICE:-en-gb}
speed=${SPEED:-145}
for tool in espeak-ng sox python3; do
  command -v "$tool" >/dev/null || { echo "narration.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made=0
cd "$root"
find assets/info -name '*.json' | sort | while read -r point; do
  rel=${point#assets/info/}
  out=assets/narration/${rel%.json}.wav
  if [ "$force" = no ] && [ -f "$out" ] && [ "$out" -nt "$point" ]; then continue; fi
  mkdir -p "$(dirname "$out")"
  python3 -c 'import json, sys
p = json.load(open(sys.argv[1], encoding="utf-8"))
print((p.get("title", "") + ". " + p.get("information", "")).strip())' "$point" > "$work/text.txt"
  espeak-ng -v "$voice" -s "$speed" -f "$work/text.txt" -w "$work/speech.wav"
  sox "$work/speech.wav" -r 16000 -c 1 -e ima-adpcm "$work/out.wav" gain -n -1
  mv "$work/out.wav" "$out"
  echo "$out"
done
