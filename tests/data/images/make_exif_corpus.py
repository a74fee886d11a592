#!/usr/bin/python3
"""Regenerates exif_corpus/: the Exif blocks (APP1 payloads) of the oriented JPEGs PIL wrote
(little-endian), one laid out as cameras write it (big-endian, the orientation between other
tags), and damaged ones: a directory past the end, an entry count past the end (its one whole entry still read), an orientation
of the wrong type. Run after make_fixtures.py."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "exif_corpus")


def app1(path):
    data = open(path, "rb").read()
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker = data[at + 1]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker == 0xE1:
            return data[at + 4:at + 2 + length]
        at += 2 + length
    raise ValueError(f"{path} has no APP1 segment")


def entry(tag, kind, count, value):
    return struct.pack(">HHI", tag, kind, count) + value


def write(name, data):
    with open(os.path.join(CORPUS, name), "wb") as out:
        out.write(data)


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for n in (3, 6, 8):
        write(f"pil_little_endian_{n}.bin", app1(os.path.join(HERE, f"oriented_{n}.jpg")))
    entries = [entry(0x010F, 2, 4, b"Cam\0"), entry(0x0110, 2, 4, b"X1\0\0"),
               entry(0x0112, 3, 1, struct.pack(">HH", 5, 0)), entry(0x011A, 5, 1, struct.pack(">I", 0x80))]
    tiff = (b"MM" + struct.pack(">HI", 42, 8) + struct.pack(">H", len(entries)) + b"".join(entries) +
            struct.pack(">I", 0) + struct.pack(">II", 72, 1))
    write("camera_big_endian_5.bin", b"Exif\0\0" + tiff)
    write("directory_past_end.bin", b"Exif\0\0II" + struct.pack("<HI", 42, 4000))
    write("count_past_end.bin", b"Exif\0\0II" + struct.pack("<HI", 42, 8) + struct.pack("<H", 500) +
          struct.pack("<HHIHH", 0x0112, 3, 1, 6, 0))
    write("orientation_as_long.bin", b"Exif\0\0II" + struct.pack("<HI", 42, 8) + struct.pack("<H", 1) +
          struct.pack("<HHII", 0x0112, 4, 1, 6))


if __name__ == "__main__":
    main()
