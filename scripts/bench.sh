#!/usr/bin/env bash
# Builds and runs every benchmark program, then prints one line per figure:
#   name, ours, baseline, ratio, target
# A figure is a pair of benchmarks "<figure>/ours" and "<figure>/baseline" in one
# program; the target comes from the "ours" benchmark's label ("<=2x", "report").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-release}"
"$root/scripts/deps.sh"
BUILD_DIR="$build" BUILD_TYPE=Release "$root/scripts/build.sh" -DSANCTUARY_BUILD_TESTS=OFF >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for program in "$build"/bench/*_bench; do
  [[ -x "$program" ]] || continue
  "$program" --benchmark_format=json --benchmark_out="$out/$(basename "$program").json" \
    --benchmark_out_format=json --benchmark_repetitions="${REPETITIONS:-3}" \
    --benchmark_report_aggregates_only=true >/dev/null
done
python3 - "$out" <<'PY'
import json, os, sys
rows = {}
for name in sorted(os.listdir(sys.argv[1])):
    with open(os.path.join(sys.argv[1], name)) as f:
        data = json.load(f)
    for b in data["benchmarks"]:
        if b.get("aggregate_name") not in (None, "median"):
            continue
        # Drop the options Google Benchmark appends ("iterations:4", "real_time").
        parts = [p for p in b["run_name"].split("/")
                 if ":" not in p and p not in ("real_time", "manual_time", "process_time")]
        if len(parts) < 2:
            continue
        figure, side = "/".join(parts[:-1]), parts[-1]
        row = rows.setdefault(figure, {})
        row[side] = b["real_time"]
        row[side + "_unit"] = b["time_unit"]
        if side == "ours" and b.get("label"):
            row["target"] = b["label"]
print("name, ours, baseline, ratio, target")
for figure, row in rows.items():
    if "ours" not in row or "baseline" not in row:
        continue
    ratio = row["ours"] / row["baseline"] if row["baseline"] else float("inf")
    print(f'{figure}, {row["ours"]:.1f} {row["ours_unit"]}, {row["baseline"]:.1f} {row["baseline_unit"]}, '
          f'{ratio:.2f}x, {row.get("target", "report")}')
PY
