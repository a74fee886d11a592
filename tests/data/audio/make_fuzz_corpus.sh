#!/usr/bin/env bash
# Makes the seeds of tests/fuzz/audio_track_record_fuzz.cpp beside the ones kept by hand: a
# ZOV_AUDIOTRACK record (its 1024-byte header and the file) of a 20 ms tone for each encoding
# FFmpeg and sox write for WAVE, AIFF, FLAC, Ogg Vorbis, Opus and MP3, small enough to keep, and
# of the tags, loops and chunks other programs add to them (rewrite_sound.py).
# Usage: tests/data/audio/make_fuzz_corpus.sh (from anywhere; needs ffmpeg, sox and python3)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/fuzz_corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { # name extension codec channels rate [options...]
    local name=$1 ext=$2 codec=$3 channels=$4 rate=$5
    shift 5
    ffmpeg -v quiet -y -f lavfi -i "sine=frequency=441:sample_rate=$rate:duration=0.02" -ac "$channels" \
        -c:a "$codec" "$@" -bitexact "$work/$name.$ext"
}
sx() { # name extension channels options...
    local name=$1 ext=$2 channels=$3
    shift 3
    sox -q -D -n -r 8000 -c "$channels" "$@" "$work/$name.$ext" synth 0.02 sine 441
}
ff wav_u8 wav pcm_u8 1 8000
ff wav_s16 wav pcm_s16le 2 8000
ff wav_s24_6ch wav pcm_s24le 6 8000
ff wav_s32 wav pcm_s32le 1 8000
ff wav_f32 wav pcm_f32le 1 8000
ff wav_f64 wav pcm_f64le 1 8000
ff wav_alaw wav pcm_alaw 1 8000
ff wav_alaw_stereo wav pcm_alaw 2 8000
ff wav_mulaw wav pcm_mulaw 2 8000
ff wav_ima wav adpcm_ima_wav 1 8000
ff wav_msadpcm wav adpcm_ms 2 8000
sx sox_wav_mulaw wav 1 -e mu-law
sx sox_wav_alaw wav 1 -e a-law
sx sox_wav_ima wav 1 -e ima-adpcm
sx sox_wav_msadpcm wav 1 -e ms-adpcm
ff aiff_s8 aiff pcm_s8 1 8000
ff aiff_s16 aiff pcm_s16be 2 8000
ff aiff_s24 aiff pcm_s24be 1 8000
ff aiff_s32 aiff pcm_s32be 1 8000
ff aifc_f32 aifc pcm_f32be 1 8000
ff aifc_f64 aifc pcm_f64be 1 8000
ff aifc_alaw aifc pcm_alaw 1 8000
ff aifc_mulaw aifc pcm_mulaw 2 8000
ff aifc_sowt aifc pcm_s16le 1 8000
sx sox_aifc_s8 aifc 1 -b 8
# FFmpeg's FLAC carries 8 KB of padding: sox writes the same stream without it.
sx flac_8 flac 1 -b 8
sx flac_16 flac 2 -b 16
sx flac_24 flac 1 -b 24
sx flac_3ch flac 3 -b 16
ff vorbis ogg libvorbis 1 8000
ff opus opus libopus 1 48000
ff mp3 mp3 libmp3lame 1 8000
ff ogg_flac oga flac 1 8000
reshape() { # name extension source shape [arguments...]: the source rewritten by rewrite_sound.py
    local name=$1 ext=$2 source=$3
    shift 3
    python3 "$here/rewrite_sound.py" "$@" "$work/$source.$ext" "$work/$name.$ext"
}
ff wav_src wav pcm_s16le 1 8000
ff aiff_src aiff pcm_s16be 1 8000
ff mp3_src mp3 libmp3lame 1 8000 -write_id3v1 1
ff mp3_bare_src mp3 libmp3lame 1 8000 -id3v2_version 0
reshape flac_empty_comment flac flac_16 comments ''
reshape vorbis_loop_comments ogg vorbis comments --vendor= LOOPSTART=0 LOOPLENGTH=80 ''
reshape opus_empty_comment opus opus comments ''
reshape wav_smpl_forever wav wav_src smpl 0
reshape wav_cue wav wav_src cue
reshape wav_empty_chunks wav wav_src empty-chunk
reshape aiff_loop aiff aiff_src aiff-loop
reshape mp3_ape mp3 mp3_src ape
reshape mp3_id3v22 mp3 mp3_bare_src id3v22
rm "$work"/*_src.*
python3 - "$work" "$out" <<'PY'
import os, struct, sys
work, out = sys.argv[1], sys.argv[2]
kinds = {"wav": 1, "aiff": 1, "aifc": 1, "flac": 5, "ogg": 3, "oga": 6, "opus": 6, "mp3": 4}
for file in sorted(os.listdir(work)):
    stem, ext = file.rsplit(".", 1)
    source = open(os.path.join(work, file), "rb").read()
    header = bytearray(1024)
    struct.pack_into("<I", header, 0, 10)  # version
    header[32:32 + len(ext)] = ext.encode()
    path = ("seed." + ext).encode()
    header[40:40 + len(path)] = path
    header[295:299] = b"seed"
    # source size, format, frequency, channels, duration, bit rate, load mode (memory), tag (sfx)
    struct.pack_into("<8i", header, 360, len(source), kinds[ext], 8000, 1, 20, 64, 1, 2)
    open(os.path.join(out, stem + ".bin"), "wb").write(bytes(header) + source)
PY
