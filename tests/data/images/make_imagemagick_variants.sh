#!/bin/bash
# Writes every picture variant of imagemagick_variants.txt (the "#pending" ones too) into DIR,
# each under PREFIX and its file name, and DIR/PREFIXmanifest.txt listing "file tolerance"
# for each line that is not pending.
#   make_imagemagick_variants.sh DIR [PREFIX]
# The picture test makes them at run time; `make_imagemagick_variants.sh header_corpus variant_`
# here writes the fuzz seeds (then remove header_corpus/variant_manifest.txt).
# Needs ImageMagick's convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
prefix=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 19x13 gradient:'#f80-#08f' "$work/opaque.png"
convert -size 19x13 gradient:'#f80-#08f' \( -size 19x13 gradient:white-'#303030' \) -alpha off \
    -compose copy_opacity -composite "$work/alpha.png"
convert -size 13x19 gradient:'#f80-#08f' -rotate 90 \( -size 19x13 gradient:white-'#303030' \) -alpha off \
    -compose copy_opacity -composite "$work/across.png"

manifest="$out/${prefix}manifest.txt"
: >"$manifest"
trim() { sed -E 's/^ +| +$//g' <<<"$1"; }
while IFS='|' read -r file options source tolerance; do
    pending=0
    if [[ "$file" == "#pending "* ]]; then
        pending=1
        file=${file#"#pending "}
    fi
    [[ -z "$file" || "$file" == \#* ]] && continue
    file=$(trim "$file")
    options=$(trim "$options")
    source=$(trim "$source")
    tolerance=$(trim "$tolerance")
    # A last word like "PNG8:" names the output's format and sticks to its name.
    format=""
    if [[ "${options##* }" == *: ]]; then
        format=${options##* }
        options=$([[ "$options" == *" "* ]] && echo "${options% *}" || echo "")
    fi
    eval "convert \"\$work/\$source\" $options \"\$format\$work/\$file\""
    cp "$work/$file" "$out/$prefix$file"
    ((pending)) || echo "$file $tolerance" >>"$manifest"
done <"$here/imagemagick_variants.txt"
