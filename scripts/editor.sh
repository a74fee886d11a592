#!/usr/bin/env bash
# Installs what is missing (through scripts/deps.sh), builds EditorZov and starts it; the
# arguments go to the editor: an optional .kdc or BIX .xml file and -resolution:WxH.
# Usage: bash scripts/editor.sh [file.kdc | file.xml] [-resolution:WxH]
set -euo pipefail
caller=$(pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/configure.sh release
cmake --build --preset release --target EditorZov
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "EditorZov needs a display and none is set; without one run it on Xvfb: xvfb-run -a bash scripts/editor.sh $*" >&2
    exit 1
fi
# File names on the command line are taken from where the user stands.
cd "$caller"
exec "$root/build/release/EditorZov" "$@"
