#!/usr/bin/python3
"""Writes GIF files of the shapes common tools write into DIR, and what PIL shows of each.

    make_gif_shapes.py DIR

For every FILE: DIR/FILE, and DIR/FILE.N.rgba for each of its frames as PIL composes it on the
logical screen (8-bit RGBA rows, top first). DIR/manifest.txt lists "FILE WIDTH HEIGHT FRAMES".
ImageMagick's convert writes the files; a few shapes are cut from them by hand (a control
extension of no bytes, as some tools end one). Needs convert and PIL.

PIL is the reference, except that where a file has no transparent colour PIL fills with a
palette colour what viewers leave transparent (the screen around the first picture, an area put
back as it was before the first picture, or cleared to the background): PIL reads such a file
with a transparent colour no pixel uses declared (index 255 of a smaller palette), which draws
the same pixels and leaves those areas transparent.
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1]


# ImageMagick takes about a second to start, so its runs go four at a time.
POOL = ThreadPoolExecutor(max_workers=4)
RUNNING = []


def convert(*args):
    RUNNING.append(POOL.submit(subprocess.run, ["convert", *args], check=True))


def finish_converting():
    for run in RUNNING:
        run.result()
    RUNNING.clear()


def walk_frames():
    """Two 64x48 frames of a figure that steps right: transparent around it, so that
    ImageMagick's optimisers crop the first picture too."""
    frames = []
    for step, (x, colour) in enumerate([(16, "#c03020"), (24, "#2060c0")]):
        frame = f"{OUT}/.walk{step}.png"
        convert("-size", "64x48", "xc:none", "-fill", colour, "-draw", f"rectangle {x},8 {x + 32},40", "-fill",
                "#f0d020", "-draw", f"rectangle {x + 8},12 {x + 16},20", frame)
        frames.append(frame)
    finish_converting()
    return frames


# A colour none of the pictures has, drawn where a picture is to be transparent.
HOLE = "#010203"


def moving_squares(dispose, name):
    """A 40x30 screen: a yellow ground, then three squares at offsets, each picture with a
    transparent pixel and disposed of as `dispose` says."""
    def picture(size, colour, offset):
        return ["(", "-size", size, f"xc:{colour}", "-fill", HOLE, "-draw", "point 1,1", "-transparent", HOLE,
                "-repage", f"40x30{offset}", ")"]
    convert("-dispose", dispose, "-delay", "10", *picture("40x30", "#e0c020", "+0+0"),
            *picture("10x10", "#c02020", "+5+5"), *picture("10x10", "#2040c0", "+12+9"),
            *picture("10x10", "#20a040", "+20+15"), "-loop", "0", f"{OUT}/{name}")


def with_unused_transparent_colour(data):
    """The bytes with every graphic control extension that declares no transparent colour
    declaring index 255, where every palette is smaller than 256 colours."""
    data = bytearray(data)
    at = 13 + ((3 << ((data[10] & 7) + 1)) if data[10] & 0x80 else 0)
    largest = (data[10] & 7) if data[10] & 0x80 else 0
    controls = []
    while at < len(data) and data[at] != 0x3B:
        if data[at] == 0x21:
            if data[at + 1] == 0xF9 and data[at + 2] >= 4:
                controls.append(at + 3)
            at += 2
        elif data[at] == 0x2C:
            flags = data[at + 9]
            if flags & 0x80:
                largest = max(largest, flags & 7)
                at += 3 << ((flags & 7) + 1)
            at += 11
        else:
            at += 1
            continue
        while data[at]:
            at += data[at] + 1
        at += 1
    if largest < 7:
        for flags in controls:
            if not data[flags] & 1:
                data[flags] |= 1
                data[flags + 3] = 255
    return bytes(data)


def with_empty_control_block(source, name):
    """The file with a graphic control extension of no bytes before its first picture."""
    data = open(f"{OUT}/{source}", "rb").read()
    at = 13 + ((3 << ((data[10] & 7) + 1)) if data[10] & 0x80 else 0)
    open(f"{OUT}/{name}", "wb").write(data[:at] + b"\x21\xf9\x00" + data[at:])


def write_reference(name, reference=None):
    """PIL's frames of `reference` (the file itself by default) for the file `name`."""
    source = open(f"{OUT}/{reference or name}", "rb").read()
    open(f"{OUT}/.reference.gif", "wb").write(with_unused_transparent_colour(source))
    picture = Image.open(f"{OUT}/.reference.gif")
    frames = getattr(picture, "n_frames", 1)
    for index in range(frames):
        picture.seek(index)
        with open(f"{OUT}/{name}.{index}.rgba", "wb") as out:
            out.write(picture.convert("RGBA").tobytes())
    return f"{name} {picture.size[0]} {picture.size[1]} {frames}\n"


os.makedirs(OUT, exist_ok=True)
walk = walk_frames()
convert("-delay", "10", "-dispose", "Background", *walk, "-layers", "Optimize", f"{OUT}/optimised.gif")
convert("-delay", "10", *walk, "-layers", "OptimizeFrame", f"{OUT}/frame_optimised.gif")
convert("-delay", "10", *walk, "-layers", "OptimizeTransparency", "-layers", "Optimize", f"{OUT}/transparency_optimised.gif")
convert("-size", "8x6", "xc:#d02020", "-fill", "#2020d0", "-draw", "point 3,2", "-crop", "4x3+2+1",
        f"{OUT}/first_at_offset.gif")
convert("-size", "12x10", "xc:none", "-fill", "#20a0d0", "-draw", "rectangle 3,2 8,6", "-fill", HOLE, "-draw",
        "point 5,4", "-trim", "-transparent", HOLE, f"{OUT}/first_at_offset_transparent.gif")
convert("-size", "9x7", "xc:#30c060", "-fill", HOLE, "-draw", "rectangle 2,2 4,3", "-transparent", HOLE,
        f"{OUT}/transparent_index.gif")
convert("-size", "23x17", "gradient:#f80-#08f", "-interlace", "GIF", f"{OUT}/interlaced.gif")
# Frames of colours far apart, each with a palette of its own.
convert("-delay", "10", "-size", "16x12", "gradient:#f00-#ff0", "gradient:#00f-#0ff", "gradient:#0f0-#f0f",
        f"{OUT}/local_palettes.gif")
moving_squares("None", "dispose_none.gif")
moving_squares("Background", "dispose_background.gif")
moving_squares("Previous", "dispose_previous.gif")
finish_converting()
with_empty_control_block("optimised.gif", "empty_control_block.gif")

manifest = ""
for name in ["optimised.gif", "frame_optimised.gif", "transparency_optimised.gif", "first_at_offset.gif",
             "first_at_offset_transparent.gif", "transparent_index.gif", "interlaced.gif", "local_palettes.gif",
             "dispose_none.gif", "dispose_background.gif", "dispose_previous.gif"]:
    manifest += write_reference(name)
# PIL stops at a control extension of no bytes; it adds nothing to the picture.
manifest += write_reference("empty_control_block.gif", "optimised.gif")
subprocess.run(["cp", f"{HERE}/gif/optimised_walk_64x48.gif", OUT], check=True)
manifest += write_reference("optimised_walk_64x48.gif")
for frame in walk + [f"{OUT}/.reference.gif"]:
    os.remove(frame)
open(f"{OUT}/manifest.txt", "w").write(manifest)
