#!/usr/bin/env bash
# Builds the kit (and whatever else exists), builds every fuzz target and runs it over its seeds
# (scripts/fuzz.sh), then runs every test.
# Usage: scripts/test.sh [preset]   (release by default; asan for the sanitizers)
# CMAKE_BUILD_PARALLEL_LEVEL, when set, limits the jobs of every build and of the test run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=${1:-release}
source scripts/configure.sh "$preset"
cmake --build --preset "$preset"
bash scripts/fuzz.sh
ctest --preset "$preset" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
