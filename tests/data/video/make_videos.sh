#!/bin/sh
# Makes the test videos into the directory given (created when missing) with the ffmpeg
# command-line tool from lavfi sources, and flat-colour raw pictures whose YUV bytes the tests
# know: Y 120, U 90, V 200.
set -e
out=${1:?usage: make_videos.sh <directory>}
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

# H.264 and AAC in MP4, 2 s at 25 fps, with a 440 Hz tone.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k -shortest clip.mp4
# Ten seconds of the same, for the clock's test.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=10 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=10 \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k -shortest long.mp4
# MJPEG (full-range yuvj420p) in AVI, 1 s, with PCM sound.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi -i sine=frequency=660:sample_rate=22050:duration=1 \
   -c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s16le clip.avi
# Sound that ends before the picture: 2 s of picture, 1.9 s of tone, not cut to the shorter.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1.9 \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k short_sound.mp4
# 3 s of picture and 1 s of sound, in MP4 and in WebM.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k short_sound_3s.mp4
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 \
   -c:v libvpx -deadline realtime -b:v 200k -pix_fmt yuv420p -c:a libvorbis short_sound_3s.webm
# Picture shorter than its sound: 1 s of picture, 3 s of tone.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k short_picture.mp4
# Studio range (the default): a black left half and a white right half, Y 16 and 235.
ff -f lavfi -i color=c=black:size=32x48:rate=25:duration=0.4 -f lavfi -i color=c=white:size=32x48:rate=25:duration=0.4 \
   -filter_complex hstack -c:v libx264 -preset ultrafast -pix_fmt yuv420p black_white.mp4
# Ten pictures in an AVI whose headers declare a million (40,000 s).
ff -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.4 -c:v mjpeg -pix_fmt yuvj420p long_header.avi
python3 - <<'PY'
import struct
data = bytearray(open("long_header.avi", "rb").read())
struct.pack_into("<I", data, data.find(b"avih") + 8 + 16, 1000000)  # total frames
strh = data.find(b"strh")
struct.pack_into("<I", data, strh + 8 + 32, 1000000)  # the picture stream's length
dmlh = data.find(b"dmlh")
if dmlh >= 0:
    struct.pack_into("<I", data, dmlh + 8, 1000000)
open("long_header.avi", "wb").write(data)
PY
# A picture format the kit refuses.
ff -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.4 -c:v rawvideo -pix_fmt yuv444p yuv444p.nut
# No sound.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p silent.mp4
# A raw H.264 stream: no container, so no frame rate of its own.
ff -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f h264 raw.h264

# Flat pictures: 64x48, ten frames at 25 fps.
python3 - <<'PY'
w, h, frames = 64, 48, 10
y, u, v = 120, 90, 200
luma = bytes([y]) * (w * h)
with open("flat.yuv", "wb") as f:
    f.write((luma + bytes([u]) * (w * h // 4) + bytes([v]) * (w * h // 4)) * frames)
with open("flat.nv12", "wb") as f:
    f.write((luma + bytes([u, v]) * (w * h // 4)) * frames)
PY
ff -f rawvideo -pix_fmt yuv420p -s 64x48 -r 25 -i flat.yuv -c:v rawvideo flat_yuv420p.nut
ff -f rawvideo -pix_fmt nv12 -s 64x48 -r 25 -i flat.nv12 -c:v rawvideo flat_nv12.nut
# NUT keeps no colour range; Matroska marks this one full range.
ff -f rawvideo -pix_fmt yuv420p -color_range pc -s 64x48 -r 25 -i flat.yuv -c:v rawvideo -color_range pc flat_full.mkv
rm -f flat.yuv flat.nv12
