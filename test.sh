#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the release build with the
# window tests, the toolkit-free modules under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded ones under ThreadSanitizer;
# then builds everything with clang in Release.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=$(nproc)
run_preset() {
  local preset=$1; shift
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --test-dir "build/$preset" --output-on-failure --no-tests=error -j "$jobs" "$@"
}

run_preset release
run_preset asan -L core -LE slow
run_preset tsan -L threads -LE slow

# Distributions build Release with their own compiler: build everything with
# clang 14 at full optimisation, warnings as errors; the tests above cover
# what runs.
echo "== clang build"
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
