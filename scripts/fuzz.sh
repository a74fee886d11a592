#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz preset: clang, address and undefined-behaviour sanitizers)
# and runs each over its seed corpus, so a target that no longer builds or that fails on its own
# seeds is caught. Only the targets and what they link are built. Without an argument every seed
# runs once, which gives the same answer on every run (what the test command needs); with one,
# each target also fuzzes for that many seconds.
# Usage: scripts/fuzz.sh [seconds per target]
# Expects KESTROVA_DEPS_PREFIX as scripts/test.sh sets it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-0}
if [ "$seconds" -gt 0 ]; then limit=(-max_total_time="$seconds"); else limit=(-runs=0); fi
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
    echo "fuzz: $target over $seeds"
    (cd "$scratch/$target" && "$root/build/fuzz/$target" "${limit[@]}" -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=0 "$scratch/$target" "$root/$seeds" 2>"$scratch/$target.log") || {
        tail -n 60 "$scratch/$target.log" >&2
        echo "fuzz: $target failed" >&2
        exit 1
    }
done
echo "fuzz: ${#targets[@]} targets built and run"
