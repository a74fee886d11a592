#!/usr/bin/env bash
# Makes the seeds of tests/fuzz/audio_headers_fuzz.cpp: sounds as FFmpeg writes them through a
# pipe (a WAVE whose sizes are 0xFFFFFFFF, a FLAC that declares 0 samples), written to files and
# into Ogg (a FLAC whose STREAMINFO declares 0 samples),
# Ogg Vorbis files joined into chains whose links change channel count or rate, MP3 files of
# different formats joined with cat, and WAVEs whose sizes do not fit the file: sox's through a
# pipe, one cut short, an RF64 one.
# Usage: tests/data/audio/make_headers_corpus.sh (from anywhere; needs ffmpeg and sox)
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/headers_corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tone() { # seconds rate channels codec format output
    ffmpeg -v quiet -y -f lavfi -i "sine=frequency=441:sample_rate=$2:duration=$1" -ac "$3" -c:a "$4" -f "$5" "$6"
}
tone 0.05 8000 1 pcm_s16le wav pipe:1 >"$out/piped.wav"
tone 0.05 8000 1 pcm_s16le wav "$out/written.wav"
tone 0.2 8000 2 flac flac pipe:1 >"$out/piped.flac"
tone 0.2 8000 2 flac flac "$out/written.flac"
tone 0.2 8000 2 flac ogg "$out/ogg_flac.oga"
tone 0.2 8000 1 libvorbis ogg "$work/mono.ogg"
tone 0.2 8000 8 libvorbis ogg "$work/surround.ogg"
tone 0.2 16000 2 libvorbis ogg "$work/stereo.ogg"
cat "$work/mono.ogg" "$work/surround.ogg" >"$out/chain_mono_then_7_1.ogg"
cat "$work/mono.ogg" "$work/stereo.ogg" >"$out/chain_rate_and_channels.ogg"
tone 0.1 8000 1 libmp3lame mp3 "$work/mono.mp3"
tone 0.1 22050 2 libmp3lame mp3 "$work/stereo.mp3"
cat "$work/mono.mp3" "$work/stereo.mp3" >"$out/joined_mono_then_stereo.mp3"
sox -q -D -n -t wav -r 8000 -c 1 -b 16 - synth 0.02 sine 441 | cat >"$out/sox_piped.wav"
tone 0.05 8000 2 pcm_s16le wav "$work/whole.wav"
head -c 301 "$work/whole.wav" >"$out/cut_mid_frame.wav"
ffmpeg -v quiet -y -f lavfi -i "sine=frequency=441:sample_rate=8000:duration=0.02" -c:a pcm_s16le -rf64 always \
    "$out/rf64.wav"
