#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined
# sanitizers) and runs each for a bounded time.
#   FUZZ_SECONDS  seconds per target (default 60; CI uses a few)
#   FUZZ_TARGETS  which targets (default: all of them)
#   FUZZ_DIR      build folder (default build-fuzz)
#   JOBS          build jobs
# New inputs a run finds stay in $FUZZ_DIR/corpus/<target>; a crash leaves its
# input in $FUZZ_DIR/artifacts/ and fails the script.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
targets="${FUZZ_TARGETS:-scene save script settings form answers}"

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  -DSANCTUARY_FUZZ=ON -DSANCTUARY_BUILD_TESTS=OFF -DSANCTUARY_BUILD_BENCH=OFF >/dev/null
names=()
for t in $targets; do names+=("${t}_fuzz"); done
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target "${names[@]}"

mkdir -p "$build/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
for t in $targets; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "== fuzzing $t for ${seconds}s"
  # The work folder first: new inputs go there, the seeds in fuzz/corpus stay as they are.
  if ! (cd "$build" && "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/fuzz/$t.dict" \
        -artifact_prefix="$build/artifacts/$t-" "$work" "$root/fuzz/corpus/$t" >"$build/$t.log" 2>&1); then
    echo "fuzz.sh: $t failed; see $build/$t.log and $build/artifacts/" >&2
    tail -n 40 "$build/$t.log" >&2
    failed=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build/$t.log" | tail -n 1
  fi
done
exit "$failed"
