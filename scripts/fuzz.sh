#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz preset: clang, address and undefined-behaviour sanitizers)
# and runs each over its seed corpus and then over a fixed number of inputs it makes from them,
# so a target that no longer builds, that fails on its own seeds or on inputs a little way from
# them is caught. Only the targets and what they link are built. Without an argument the inputs
# come from a fixed random seed, which gives the same answer on every run (what the test command
# needs); with one, each target instead fuzzes for that many seconds from a fresh seed.
# Usage: scripts/fuzz.sh [seconds per target]
# Expects KESTROVA_DEPS_PREFIX as scripts/test.sh sets it. KESTROVA_FUZZ_RUNS sets the number of
# made inputs (default below), KESTROVA_FUZZ_SEED the random seed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-0}
made=${KESTROVA_FUZZ_RUNS:-2000}
seed=${KESTROVA_FUZZ_SEED:-20261214}
root=$(pwd)
targets=()
for source in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

# New inputs go to a scratch corpus; the seeds in tests/data are only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIO_DRIVER=dummy SDL_RENDER_DRIVER=software
for target in "${targets[@]}"; do
    # Each target names its seeds in its opening comment ("Seeds: tests/data/...").
    seeds=$(grep -m1 -o 'Seeds: tests/data/[A-Za-z0-9_/]*' "tests/fuzz/$target.cpp" | cut -d' ' -f2)
    if [ -z "$seeds" ] || [ ! -d "$seeds" ]; then
        echo "fuzz: $target names no seed corpus" >&2
        exit 1
    fi
    mkdir -p "$scratch/$target"
    if [ "$seconds" -gt 0 ]; then
        limit=(-max_total_time="$seconds")
    else
        # libFuzzer counts the seeds among its runs.
        limit=(-runs=$(($(find "$seeds" -type f | wc -l) + made)) -seed="$seed")
    fi
    echo "fuzz: $target over $seeds"
    (cd "$scratch/$target" && "$root/build/fuzz/$target" "${limit[@]}" -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=0 "$scratch/$target" "$root/$seeds" 2>"$scratch/$target.log") || {
        tail -n 60 "$scratch/$target.log" >&2
        echo "fuzz: $target failed" >&2
        exit 1
    }
done
echo "fuzz: ${#targets[@]} targets built and run"
