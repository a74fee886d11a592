#!/usr/bin/env bash
# Installs what the kit and the editor build against, and builds the libraries that
# Debian 12 does not package (SDL3, SDL3_image, SDL3_mixer, yyjson), and the mixer's
# libvorbisfile with our mends, into a prefix kept outside the checkout. Safe to run again: a
# complete prefix for the same versions and recipe is reused without touching the network.
#
# Prints nothing on success but progress lines; the prefix is written to stdout by
# `deps.sh --print-prefix` so the other scripts can hand it to CMake.
set -euo pipefail

# Bump when the way the prefix is built changes, so old prefixes are not reused.
RECIPE=4
SDL3_VERSION=3.2.10+ds-1
SDL3_IMAGE_VERSION=3.2.4+ds-1+deb13u1
SDL3_MIXER_VERSION=3.2.4+ds-1
YYJSON_VERSION=0.10.0+ds-1
# Debian 12 packages the same libvorbis release; only libvorbisfile is built from it, on
# Debian's libvorbis and libogg.
LIBVORBIS_VERSION=1.3.7-3

ROOT=${KESTROVA_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrova-deps}
KEY="r${RECIPE}-sdl${SDL3_VERSION}-img${SDL3_IMAGE_VERSION}-mix${SDL3_MIXER_VERSION}-yy${YYJSON_VERSION}-vf${LIBVORBIS_VERSION}"
KEY=${KEY//+/_}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Our mends of the dependencies' own faults, one folder per source tree (patches/sdl3-mixer/...),
# applied in name order; the key names their contents, so a changed patch builds a new prefix.
PATCHES="$HERE/patches"
if compgen -G "$PATCHES/*/*.patch" >/dev/null; then
    KEY="$KEY-p$(cat "$PATCHES"/*/*.patch | sha256sum | cut -c1-12)"
fi
PREFIX="$ROOT/prefix-$KEY"

# Maps made with the Tiled editor, taken from Debian's tiled package (only its examples
# folder is unpacked; the program is not installed): the level tests read them.
TILED_EXAMPLES="$ROOT/tiled-examples"

if [[ "${1:-}" == "--print-prefix" ]]; then
    echo "$PREFIX"
    exit 0
fi
if [[ "${1:-}" == "--print-tiled-examples" ]]; then
    echo "$TILED_EXAMPLES"
    exit 0
fi

log() { echo "[deps] $*" >&2; }

APT_PACKAGES=(
    cmake ninja-build pkg-config dpkg-dev patch g++ git ca-certificates debian-archive-keyring
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
    zlib1g-dev libpng-dev libjpeg-dev libwebp-dev libtiff-dev libxmp-dev
    libogg-dev libvorbis-dev libflac-dev libmpg123-dev libopusfile-dev
    libtinyxml2-dev libxxhash-dev libdeflate-dev libmimalloc-dev
    libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev
    libxfixes-dev libxtst-dev libxkbcommon-dev libpulse-dev libasound2-dev
    xvfb xauth xdotool xclip x11-apps imagemagick zenity
    ccache clang libclang-rt-14-dev
    ffmpeg sox alsa-utils sound-theme-freedesktop python3-cryptography python3-pil
    adwaita-icon-theme webp fonts-dejavu-core
)

install_apt_packages() {
    # One query for every package: a second run of the scripts waits on nothing else here.
    local -A installed=()
    local missing=()
    local p status
    while read -r p status; do
        [[ "$status" == "install ok installed" ]] && installed[$p]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null || true)
    for p in "${APT_PACKAGES[@]}"; do
        [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The Debian mirror this machine already uses, so no host name lives in the project.
system_debian_uri() {
    local uri
    uri=$(grep -hE '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' \
        | grep -v -- '-security' | head -n 1 || true)
    if [[ -z "$uri" ]]; then
        uri=$(grep -hE '^deb(-src)? ' /etc/apt/sources.list 2>/dev/null \
            | sed -E 's/\[[^]]*\]//' | awk '{print $2}' | grep -v -- '-security' | head -n 1 || true)
    fi
    [[ -n "$uri" ]] || { log "no Debian source entry found in /etc/apt"; exit 1; }
    echo "$uri"
}

APT_DIR="$ROOT/apt"
apt_private() {
    apt-get -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
        -o Dir::State::Status=/dev/null -o APT::Sandbox::User=root "$@"
}

prepare_private_apt() {
    mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
    local uri
    uri=$(system_debian_uri)
    local suite
    : >"$APT_DIR/sources.list"
    for suite in trixie sid; do
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" \
            >>"$APT_DIR/sources.list"
    done
    log "reading source indexes of trixie and sid"
    apt_private update -qq
}

# Downloads package=version's files into $2, verifying each file's SHA256; with
# "orig-only" just the upstream tarball (some .dsc files are not served).
fetch_source() {
    local package=$1 version=$2 dest=$3 what=${4:-all}
    local suite uris
    mkdir -p "$dest"
    for suite in trixie sid; do
        uris=$(apt_private source --print-uris "$package/$suite" 2>/dev/null | grep "^'" || true)
        [[ -n "$uris" ]] || continue
        grep -q "_${version%%-*}[._]" <<<"$uris" || continue
        grep -q "${version//+/%2b}\.dsc\|${version}\.dsc" <<<"$uris" || [[ "$what" == orig-only ]] || continue
        local ok=1 line url file sum
        while read -r line; do
            url=$(awk '{print $1}' <<<"$line" | tr -d "'")
            file=$(awk '{print $2}' <<<"$line")
            sum=$(awk '{print $4}' <<<"$line")
            if [[ "$what" == orig-only && "$file" != *.orig.tar.* ]]; then continue; fi
            [[ -s "$dest/$file" ]] && continue
            if ! /usr/lib/apt/apt-helper download-file "$url" "$dest/$file" "$sum" >/dev/null 2>&1; then
                rm -f "$dest/$file"
                ok=0
                break
            fi
        done <<<"$uris"
        if ((ok)); then
            log "fetched $package $version from $suite"
            return 0
        fi
    done
    log "could not fetch $package $version whole from trixie or sid"
    exit 1
}

unpack_dsc() {
    local dir=$1 out=$2
    rm -rf "$out"
    (cd "$dir" && dpkg-source -x --no-check ./*.dsc "$out" >/dev/null)
}

# CMake's own variable for a build's job count, so one setting limits every build of a run.
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake_install() {
    local src=$1 build=$2
    shift 2
    [[ -f "$build.done" ]] && return 0
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_PREFIX_PATH="$STAGE" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF "$@" >"$build.configure.log" 2>&1 \
        || { tail -n 40 "$build.configure.log" >&2; exit 1; }
    cmake --build "$build" -j "$JOBS" >"$build.build.log" 2>&1 || { tail -n 60 "$build.build.log" >&2; exit 1; }
    cmake --install "$build" >/dev/null
    touch "$build.done"
}

build_prefix() {
    local work="$ROOT/work-$KEY"
    # An interrupted run resumes: each finished step leaves a stamp in the work folder.
    STAGE="$PREFIX.partial"
    mkdir -p "$work"
    if [[ ! -f "$work/.done-sources" ]]; then
        rm -rf "$STAGE"
        prepare_private_apt
        fetch_source libsdl3 "$SDL3_VERSION" "$work/dl-sdl3"
        fetch_source libsdl3-image "$SDL3_IMAGE_VERSION" "$work/dl-sdl3-image"
        fetch_source libsdl3-mixer "$SDL3_MIXER_VERSION" "$work/dl-sdl3-mixer"
        fetch_source yyjson "$YYJSON_VERSION" "$work/dl-yyjson" orig-only
        fetch_source libvorbis "$LIBVORBIS_VERSION" "$work/dl-libvorbis"
        unpack_dsc "$work/dl-sdl3" "$work/sdl3"
        unpack_dsc "$work/dl-sdl3-image" "$work/sdl3-image"
        unpack_dsc "$work/dl-sdl3-mixer" "$work/sdl3-mixer"
        unpack_dsc "$work/dl-libvorbis" "$work/libvorbis"
        rm -rf "$work/yyjson" && mkdir -p "$work/yyjson"
        tar -xf "$work"/dl-yyjson/*.orig.tar.* -C "$work/yyjson" --strip-components=1
        local tree patch
        for tree in sdl3 sdl3-image sdl3-mixer yyjson libvorbis; do
            for patch in "$PATCHES/$tree"/*.patch; do
                [[ -f "$patch" ]] || continue
                log "applying $(basename "$patch") to $tree"
                patch -d "$work/$tree" -p1 --quiet --forward <"$patch"
            done
        done
        # This mixer release asks for SDL 3.4; it runs on 3.2 with the few names our shim adds.
        sed -i -E 's/(set\(SDL_REQUIRED_VERSION )3\.[0-9]+\.[0-9]+/\13.2.0/' "$work/sdl3-mixer/CMakeLists.txt"
        touch "$work/.done-sources"
    fi

    log "building SDL3 (static, position-independent)"
    cmake_install "$work/sdl3" "$work/build-sdl3" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_STATIC_PIC=ON -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF \
        -DSDL_INSTALL_TESTS=OFF -DSDL_WAYLAND=OFF -DSDL_VULKAN=OFF -DSDL_KMSDRM=OFF

    log "building SDL3_image"
    cmake_install "$work/sdl3-image" "$work/build-sdl3-image" -DSDLIMAGE_VENDORED=OFF \
        -DSDLIMAGE_DEPS_SHARED=OFF -DSDLIMAGE_BACKEND_STB=OFF -DSDLIMAGE_AVIF=OFF \
        -DSDLIMAGE_JXL=OFF -DSDLIMAGE_TIF=OFF -DSDLIMAGE_PNG=ON -DSDLIMAGE_JPG=ON \
        -DSDLIMAGE_WEBP=ON -DSDLIMAGE_SAMPLES=OFF -DSDLIMAGE_TESTS=OFF -DSDLIMAGE_STRICT=ON

    # libvorbisfile alone, static: the mixer's package finds it in the prefix before the
    # system's, and it stands on Debian's libvorbis as the system's does.
    log "building libvorbisfile"
    if [[ ! -f "$work/build-libvorbis.done" ]]; then
        cmake -S "$work/libvorbis" -B "$work/build-libvorbis" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF >"$work/build-libvorbis.configure.log" 2>&1 \
            || { tail -n 40 "$work/build-libvorbis.configure.log" >&2; exit 1; }
        cmake --build "$work/build-libvorbis" --target vorbisfile -j "$JOBS" >"$work/build-libvorbis.build.log" 2>&1 \
            || { tail -n 60 "$work/build-libvorbis.build.log" >&2; exit 1; }
        install -D -m 644 "$work/build-libvorbis/lib/libvorbisfile.a" "$STAGE/lib/libvorbisfile.a"
        touch "$work/build-libvorbis.done"
    fi

    log "building SDL3_mixer"
    cmake_install "$work/sdl3-mixer" "$work/build-sdl3-mixer" -DSDLMIXER_VENDORED=OFF \
        -DSDLMIXER_DEPS_SHARED=OFF -DSDLMIXER_GME=OFF -DSDLMIXER_MIDI_FLUIDSYNTH=OFF \
        -DSDLMIXER_WAVPACK=OFF -DSDLMIXER_EXAMPLES=OFF -DSDLMIXER_TESTS=OFF -DSDLMIXER_STRICT=OFF \
        "-DCMAKE_C_FLAGS=-I$STAGE/include -include $HERE/sdl32-mixer-compat.h"

    log "building yyjson"
    cmake_install "$work/yyjson" "$work/build-yyjson" -DYYJSON_BUILD_TESTS=OFF

    touch "$STAGE/.complete"
    rm -rf "$PREFIX"
    mv "$STAGE" "$PREFIX"
    rm -rf "$work"
    log "dependencies ready in $PREFIX"
}

fetch_tiled_examples() {
    [[ -f "$TILED_EXAMPLES/.complete" ]] && return 0
    local work
    work=$(mktemp -d)
    log "fetching the Tiled editor's example maps"
    (cd "$work" && { apt-get download -qq -o APT::Sandbox::User=root tiled >/dev/null 2>&1 \
        || { apt-get update -qq && apt-get download -qq -o APT::Sandbox::User=root tiled >/dev/null; }; })
    dpkg-deb -x "$work"/tiled_*.deb "$work/unpacked"
    rm -rf "$TILED_EXAMPLES"
    mkdir -p "$ROOT"
    mv "$work/unpacked/usr/share/doc/tiled/examples" "$TILED_EXAMPLES"
    rm -rf "$work"
    touch "$TILED_EXAMPLES/.complete"
}

# One run at a time per cache: a second build started meanwhile (a user's beside a test's)
# waits here, then finds the prefix ready instead of building into the same folders.
mkdir -p "$ROOT"
exec 9>"$ROOT/.lock"
if ! flock -n 9; then
    log "waiting for another run of deps.sh to finish with $ROOT"
    flock 9
fi
install_apt_packages
fetch_tiled_examples
if [[ -f "$PREFIX/.complete" ]]; then
    log "reusing $PREFIX"
else
    build_prefix
fi
