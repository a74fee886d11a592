#!/usr/bin/env python3
"""Writes the particle record fuzz seeds: a new emitter's record, one with every list full,
and one a byte short."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'record_corpus')


def record(colors=((0.0, (255, 255, 255, 255)), (1.0, (255, 255, 255, 0))), scales=((0.0, 1.0), (1.0, 0.5)),
           tints=((255, 255, 255, 255),), bursts=(), subs=()):
    r = bytearray(728)

    def u32(at, v):
        struct.pack_into('<I', r, at, v & 0xFFFFFFFF)

    def f32(at, v):
        struct.pack_into('<f', r, at, v)
    u32(0, 10)
    u32(8, -1)
    u32(16, 1)
    u32(32, 128)
    for at, v in ((48, -1.0), (52, 0.25), (56, 1.0), (60, 270.0), (64, 20.0), (68, 16.0), (72, 32.0),
                  (112, 0.5), (364, 1.0), (380, 1.0)):
        f32(at, v)
    u32(132, 0x16000000 ^ 0xB7200001)
    u32(136, 1)
    u32(140, 1)
    u32(144, len(colors))
    for i, (t, c) in enumerate(colors):
        f32(148 + 8 * i, t)
        r[152 + 8 * i:156 + 8 * i] = bytes(c)
    u32(292, len(tints))
    for i, c in enumerate(tints):
        r[296 + 4 * i:300 + 4 * i] = bytes(c)
    u32(396, len(scales))
    for i, (t, s) in enumerate(scales):
        f32(400 + 8 * i, t)
        f32(404 + 8 * i, s)
    u32(464, len(bursts))
    for i, (t, n) in enumerate(bursts):
        f32(468 + 8 * i, t)
        u32(472 + 8 * i, n)
    u32(596, len(subs))
    for i, (p, trig, prob, inh) in enumerate(subs):
        u32(600 + 16 * i, p)
        u32(604 + 16 * i, trig)
        f32(608 + 16 * i, prob)
        f32(612 + 16 * i, inh)
    return bytes(r)


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = {
        'new_emitter': record(),
        'full_lists': record(colors=[(i / 7, (i, 2 * i, 3 * i, 255)) for i in range(8)],
                             scales=[(i / 7, float(i)) for i in range(8)],
                             tints=[(i, i, i, 255) for i in range(16)],
                             bursts=[(float(i), i + 1) for i in range(16)],
                             subs=[(18, 1 + i % 3, 0.5, 1.0) for i in range(8)]),
        'one_byte_short': record()[:727],
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), 'wb') as out:
            out.write(data)


if __name__ == '__main__':
    main()
