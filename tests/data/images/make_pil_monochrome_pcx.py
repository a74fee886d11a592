#!/usr/bin/python3
"""Writes a monochrome PCX with PIL, as PIL writes one (a version-2 header), and PIL's own
reading of it as 8-bit RGBA rows, for the picture test.

    make_pil_monochrome_pcx.py OUT.pcx OUT.rgba WIDTH HEIGHT

The picture is a pattern of both colours that differs along rows and columns. Needs python3-pil."""
import sys

from PIL import Image


def main():
    pcx, rgba, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    picture = Image.new("1", (width, height))
    picture.putdata([255 if (x * 3 + y * 5) % 7 < 3 else 0 for y in range(height) for x in range(width)])
    picture.save(pcx)
    with Image.open(pcx) as written, open(rgba, "wb") as out:
        out.write(written.convert("RGBA").tobytes())


if __name__ == "__main__":
    main()
