#!/usr/bin/env bash
# The kit's modules (the folders under kit/) meet through narrow doors, and the floors only look
# down: a module's private parts (*_pimpl.h) are included only inside its own folder, core/
# includes nothing from the other modules, and archive/ nothing but core/. Prints every include
# that breaks this and fails when there is one.
# Usage: tests/layout/module_boundaries.sh [source root, by default this checkout]
set -euo pipefail
root=${1:-"$(dirname "${BASH_SOURCE[0]}")/../.."}
cd "$root/kit"

# The folders an include may name outside its own module, for the floors that may not look up.
declare -A below=([core]="core" [archive]="core archive")

include_pattern='#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'
crossings=0
report() {
    echo "$1: includes \"$2\": $3"
    crossings=$((crossings + 1))
}

while IFS= read -r line; do
    file=${line%%:*}
    file=${file#./}
    [[ $line =~ $include_pattern ]] || continue
    included=${BASH_REMATCH[1]}
    # A name without a folder is a file beside the including one, or a system header.
    [[ $included == */* ]] || continue
    resolved=$included
    if [[ $included == ./* || $included == ../* ]]; then
        resolved=$(realpath -m --relative-to=. "$(dirname "$file")/$included")
    fi
    module=${file%%/*}
    target=${resolved%%/*}
    # Only the kit's own folders are modules; system and dependency headers are not.
    [[ $resolved == */* && -d $target && $target != include ]] || continue
    [[ $target == "$module" ]] && continue
    if [[ $resolved == *_pimpl.h ]]; then
        report "$file" "$included" "the private part of $target/"
    elif [[ -n ${below[$module]:-} && " ${below[$module]} " != *" $target "* ]]; then
        report "$file" "$included" "$module/ may include only from ${below[$module]// /\/ or }/"
    fi
done < <(grep -rn --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --exclude-dir=include \
    -E '^[[:space:]]*#[[:space:]]*include' .)

if [ "$crossings" -gt 0 ]; then
    echo "$crossings includes cross module boundaries"
    exit 1
fi
echo "module boundaries hold"
