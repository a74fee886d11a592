#!/usr/bin/env bash
# The kit's modules (the folders under kit/) meet through narrow doors, and the floors only look
# down: a module's private parts (*_pimpl.h) are included only inside its own folder, and a
# module includes only from the floors below it (README, Layout). Prints every include that
# breaks this and fails when there is one.
# Usage: tests/layout/module_boundaries.sh [source root, by default this checkout]
set -euo pipefail
root=${1:-"$(dirname "${BASH_SOURCE[0]}")/../.."}
cd "$root/kit"

# The floors, lowest first: what each module may include of the others. A lower module that
# needs to hear from a higher one keeps a listener list the higher one adds itself to
# (core/framework/listeners.h, archive/stored_item_users.h).
declare -A below=(
    [core]=""
    [archive]="core"
    [graphics]="core archive"
    [media]="core archive graphics"
    [net]="core archive graphics"
    [physics]="core archive graphics"
    [gui]="core archive graphics"
    [particles]="core archive graphics"
    [setup]="core archive graphics media net physics gui particles"
    [scene]="core archive graphics media net physics gui particles"
)

# The one include allowed to look up: particles collide with a scene's object layer through
# the set the layer compiles from its blocking objects, which only the scene can make, while
# the scene's layers hold emitters and so sit above particles. The door names no scene type
# but the layer, declared.
declare -A allowed_upward=([particles/emitter_motion.cpp]="scene/object_layer_collision.h")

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
    elif [[ -z ${below[$module]+set} ]]; then
        report "$file" "$included" "$module/ has no floor in this check; give it one"
    elif [[ " ${below[$module]} " != *" $target "* && ${allowed_upward[$file]:-} != "$resolved" ]]; then
        if [[ -z ${below[$module]} ]]; then
            report "$file" "$included" "$module/ includes nothing from the other modules"
        else
            report "$file" "$included" "$module/ may include only from the floors below it: ${below[$module]// /\/, }/"
        fi
    fi
done < <(grep -rn --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --exclude-dir=include \
    -E '^[[:space:]]*#[[:space:]]*include' .)

if [ "$crossings" -gt 0 ]; then
    echo "$crossings includes cross module boundaries"
    exit 1
fi
echo "module boundaries hold"
