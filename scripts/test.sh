#!/usr/bin/env bash
# Sets up, builds and runs every test with ctest, then the sanitizer and fuzz runs:
#   1. the whole suite under the address and undefined-behaviour sanitizers
#      ($BUILD_DIR-asan), the build that also holds every warning as an error;
#   2. the threaded parts (sign-in client and service, ads, web requests, the main-thread queue, the
#      landing hand-off, streaming-asset copies) under the thread sanitizer ($BUILD_DIR-tsan);
#   3. each fuzz target for FUZZ_SECONDS (default 8) when clang is installed ($BUILD_DIR-fuzz).
# The sanitizer and fuzz builds are optimised lightly and carry no debug
# information, which keeps the three builds within CI's time on two cores.
# CI runs all of it. SANCTUARY_QUICK_TESTS=1 instead builds plainly (build/, or
# $BUILD_DIR) and runs the whole suite there, for a quick local run.
# Any test that fails once fails the script: a flaky test is a failing test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base="${BUILD_DIR:-$root/build}"
jobs="${JOBS:-$(nproc)}"
"$root/scripts/deps.sh"
if [[ "${SANCTUARY_QUICK_TESTS:-0}" == 1 ]]; then
  echo "test.sh: SANCTUARY_QUICK_TESTS=1, a plain build and the whole suite; no sanitizer or fuzz runs"
  "$root/scripts/build.sh"
  (cd "$base" && ctest --output-on-failure --timeout 300 -j "$jobs")
  exit 0
fi
light=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG")

echo "== address and undefined-behaviour sanitizers: the whole suite"
BUILD_DIR="$base-asan" "$root/scripts/build.sh" "${light[@]}" -DSANCTUARY_SANITIZE=address,undefined \
  -DSANCTUARY_BUILD_BENCH=OFF
(cd "$base-asan" &&
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --output-on-failure --timeout 600 -j "$jobs")

echo "== thread sanitizer: the threaded parts"
cmake -S "$root" -B "$base-tsan" -G Ninja "${light[@]}" \
  -DSANCTUARY_SANITIZE=thread -DSANCTUARY_BUILD_BENCH=OFF >/dev/null
cmake --build "$base-tsan" --parallel "$jobs" --target test_platform test_app test_auth sanctuary-auth
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
tsan_run() {
  local program="$1" filter="$2"
  echo "-- $program $filter"
  (cd "$root" && "$base-tsan/tests/$program" --gtest_filter="$filter" --gtest_brief=1)
}
tsan_run test_auth '*'
tsan_run test_platform 'AuthClient*:ServiceUrl*:AdsProvider*:WebRequest*:AudioClipRequest*:DeepLinkReceiver*:MainThreadQueue*'
tsan_run test_app 'Landing*:StartUpRun*:Manager*:AdInitializer*:loadScene*'
unset TSAN_OPTIONS

if command -v clang++ >/dev/null; then
  echo "== fuzz targets, ${FUZZ_SECONDS:-8} s each"
  FUZZ_DIR="$base-fuzz" FUZZ_SECONDS="${FUZZ_SECONDS:-8}" JOBS="$jobs" "$root/scripts/fuzz.sh"
else
  echo "test.sh: clang++ is missing, the fuzz run is skipped"
fi
