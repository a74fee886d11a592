#!/usr/bin/python3
"""Writes the image files whose headers the kit must refuse before decoding, and the seed
corpus of the image header fuzz target.

- damaged_png/<chunk>.png: eight 57-byte PNGs, a valid 1x1 IHDR followed by a bKGD, cHRM,
  gAMA, pHYs, sRGB, tEXt, tIME or zTXt chunk whose declared length runs far past the end.
- oversized/*: one small file per format declaring more pixels than the kit decodes.
- unheld_rows/*.png: 16384 x 16384 RGBA PNGs (1 GiB of pixels, within the limits), one by rows
  and one interlaced, whose image data holds four rows: it cannot inflate to the rest.
- held_rows/zeros.png: a 2048 x 2048 RGBA PNG of zeros compressed as far as zlib goes, which
  inflates to about 1030 times its image data and must still load.
- damaged_jpeg/second_frame.jpg: rgb.jpg with its frame header repeated after the picture's
  data: libjpeg stops on it only after the pixels are decoded, with the picture allocated.
- damaged_pcx/*_line.pcx: 8 x 8 PCXs of 8-bit pixels and a palette whose line length is
  0xFF00 (negative as the decoder reads it, which then allocated a line of 2^64 - 256 bytes),
  0, or one byte fewer than the pixels of a row.
- header_corpus/: the oversized and unheld files, one damaged PNG, JPEG and PCX and small
  valid fixtures.

Only the Python standard library is needed."""
import os
import shutil
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
DAMAGED_CHUNKS = ["bKGD", "cHRM", "gAMA", "pHYs", "sRGB", "tEXt", "tIME", "zTXt"]
VALID_SEEDS = ["rgb.png", "palette4.png", "rgb.jpg", "palette8.bmp", "grey.pcx", "rgb.webp", "rgb.tga"]


def chunk(kind, data):
    body = kind.encode() + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def ihdr(width, height, depth=8, colour=0, interlace=0):
    return chunk("IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def damaged_png(kind):
    # The chunk's header claims 2^31 - 1 bytes; only 16 follow it.
    data = PNG_SIGNATURE + ihdr(1, 1) + struct.pack(">I", 0x7FFFFFFF) + kind.encode() + bytes(range(16))
    assert len(data) == 57
    return data


def png(width, height):
    rows = zlib.compress(b"\x00\x80" * 4)
    return PNG_SIGNATURE + ihdr(width, height) + chunk("IDAT", rows) + chunk("IEND", b"")


def rgba_png(width, height, rows, interlace=0):
    # Rows of zeros, each with its filter byte.
    data = zlib.compress(bytes(rows * (1 + 4 * width)), 9)
    return PNG_SIGNATURE + ihdr(width, height, 8, 6, interlace) + chunk("IDAT", data) + chunk("IEND", b"")


UNHELD = {
    "rows.png": rgba_png(16384, 16384, 4),
    "interlaced.png": rgba_png(16384, 16384, 4, 1),
}


def bmp(width, height):
    # 4 bits per pixel, 16 palette entries and no pixel rows: 118 bytes in all.
    palette = bytes(64)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, 0, 2835, 2835, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(palette), 0, 0, 14 + len(info) + len(palette))
    return header + info + palette


def jpeg(width, height):
    frame = struct.pack(">HBHHB", 11, 8, height, width, 1) + bytes([1, 0x11, 0])
    scan = struct.pack(">HB", 8, 1) + bytes([1, 0, 0, 63, 0])
    return b"\xff\xd8" + b"\xff\xc0" + frame + b"\xff\xda" + scan + b"\x12\x34" + b"\xff\xd9"


def jpeg_with_second_frame():
    with open(os.path.join(HERE, "rgb.jpg"), "rb") as source:
        data = source.read()
    at = 2
    while data[at + 1] != 0xC0:
        at += 2 + struct.unpack(">H", data[at + 2:at + 4])[0]
    frame = data[at:at + 2 + struct.unpack(">H", data[at + 2:at + 4])[0]]
    assert data.endswith(b"\xff\xd9")
    return data[:-2] + frame + b"\xff\xd9"


def pcx(left, right):
    # The window's corners are signed; one row from `left` to `right`, both included.
    header = struct.pack("<BBBBhhhhHH", 10, 5, 1, 8, left, 0, right, 0, 72, 72)
    header += bytes(48) + struct.pack("<BBHH", 0, 1, 2, 1)
    return header + bytes(128 - len(header))


def pcx_with_line(line_bytes):
    # Run-length coded, one plane: runs of two pixels, then the palette of 256 colours.
    header = struct.pack("<BBBBhhhhHH", 10, 5, 1, 8, 0, 0, 7, 7, 72, 72)
    header += bytes(48) + struct.pack("<BBHH", 0, 1, line_bytes, 1)
    header += bytes(128 - len(header))
    return header + bytes([0xC2, 0x33]) * 32 + b"\x0c" + bytes(range(256)) * 3


DAMAGED_PCX = {
    "negative_line.pcx": pcx_with_line(0xFF00),
    "empty_line.pcx": pcx_with_line(0),
    "short_line.pcx": pcx_with_line(7),
}


def webp(width, height):
    vp8x = b"VP8X" + struct.pack("<I", 10) + bytes(4) + (width - 1).to_bytes(3, "little") + \
        (height - 1).to_bytes(3, "little")
    return b"RIFF" + struct.pack("<I", 4 + len(vp8x)) + b"WEBP" + vp8x


def tga(width, height):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)


def gif_picture(width, height, code_size=2, data=b"\x01\x04", left=0, top=0):
    # An image descriptor without a local palette, then its LZW code size and data blocks (by
    # default a clear code and nothing after: a few bytes that a decoder still makes the whole
    # picture for).
    blocks = b"".join(bytes([len(data[at:at + 255])]) + data[at:at + 255] for at in range(0, len(data), 255))
    return b"," + struct.pack("<HHHHB", left, top, width, height, 0) + bytes([code_size]) + blocks + b"\x00"


def gif(screen_width, screen_height, *pictures):
    # A global palette of two colours, black and white.
    return b"GIF89a" + struct.pack("<HHBBB", screen_width, screen_height, 0x80, 0, 0) + \
        b"\x00\x00\x00\xff\xff\xff" + b"".join(pictures) + b";"


OVERSIZED = {
    "wide.bmp": bmp(2147483647, 1),
    "huge.png": png(20000, 20000),
    "huge.jpg": jpeg(65535, 65535),
    "wide.pcx": pcx(-32768, 32766),
    "huge.webp": webp(100000, 100000),
    "huge.tga": tga(65535, 65535),
    # A logical screen past the limits over a picture of one pixel.
    "screen.gif": gif(48939, 11392, gif_picture(1, 1)),
    # A picture of one pixel far past a screen of one: the canvas it is drawn on reaches it.
    "far_picture.gif": gif(1, 1, gif_picture(1, 1, left=30000, top=30000)),
    # A first picture without pixels, which the decoder passes over to the second.
    "second_frame.gif": gif(1, 1, gif_picture(0, 1), gif_picture(48939, 11392)),
    # A first picture whose LZW code size (13) no decoder takes, its data holding the bytes of a
    # large picture, which a decoder that lost its place read as the next picture.
    "picture_in_data.gif": gif(1, 1, gif_picture(1, 1, 13, gif_picture(48939, 11392)[:-1])),
}


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as out:
        out.write(data)


def main():
    for kind in DAMAGED_CHUNKS:
        write("damaged_png", kind + ".png", damaged_png(kind))
    for name, data in OVERSIZED.items():
        write("oversized", name, data)
        write("header_corpus", name, data)
    for name, data in UNHELD.items():
        write("unheld_rows", name, data)
        write("header_corpus", "unheld_" + name, data)
    write("held_rows", "zeros.png", rgba_png(2048, 2048, 2048))
    write("header_corpus", "damaged.png", damaged_png("tEXt"))
    write("damaged_jpeg", "second_frame.jpg", jpeg_with_second_frame())
    write("header_corpus", "second_frame.jpg", jpeg_with_second_frame())
    for name, data in DAMAGED_PCX.items():
        write("damaged_pcx", name, data)
    write("header_corpus", "negative_line.pcx", DAMAGED_PCX["negative_line.pcx"])
    for name in VALID_SEEDS:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(HERE, "header_corpus", name))


if __name__ == "__main__":
    main()
