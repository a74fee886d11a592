#!/usr/bin/env bash
# Installs what is missing (scripts/deps.sh) and configures the build tree of a preset, but
# only when it has none yet or was configured against another dependency prefix: the build
# itself runs CMake again whenever a CMake file changes, so a second start waits on nothing.
# Usage: source scripts/configure.sh <preset>   (from the checkout's root; exports
# KESTROVA_DEPS_PREFIX for the build)
# Paths below the checkout reach the compiler cache relative to it, so a fresh clone elsewhere
# reuses what an earlier build compiled, for the editor's build as for the tests'.
export CCACHE_BASEDIR="$PWD"
bash scripts/deps.sh
KESTROVA_DEPS_PREFIX=$(bash scripts/deps.sh --print-prefix)
export KESTROVA_DEPS_PREFIX
configured_prefix=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "build/$1/CMakeCache.txt" 2>/dev/null || true)
if [[ ! -f "build/$1/build.ninja" || "$configured_prefix" != "$KESTROVA_DEPS_PREFIX" ]]; then
    cmake --preset "$1" >/dev/null
fi
