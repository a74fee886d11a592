#!/usr/bin/env python3
"""An independent model of an emitter's random stream: PCG32 (XSH RR) seeded the standard way
with the emitter's seed as state and seed XOR 0x9E3779B97F4A7C15 as sequence, and the range
draw float(r) * 2^-32 * (hi - lo) + lo in single precision.

Prints, for each seed given (default: the seed of the first emitter of a fresh manager and
three others), the seed followed by its first eight raw draws and by the first four draws of
randRange(0, 360) as float bit patterns. The output is stored next to this file as
pcg32_first_values.txt and read by the particle tests."""
import struct
import sys

MASK64 = (1 << 64) - 1
MULT = 6364136223846793005


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


class Pcg32:
    def __init__(self, seed):
        seq = seed ^ 0x9E3779B97F4A7C15
        self.inc = ((seq << 1) | 1) & MASK64
        self.state = 0
        self.step()
        self.state = (self.state + seed) & MASK64
        self.step()

    def step(self):
        self.state = (self.state * MULT + self.inc) & MASK64

    def next(self):
        old = self.state
        self.step()
        xorshifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rot = old >> 59
        return ((xorshifted >> rot) | (xorshifted << ((-rot) & 31))) & 0xFFFFFFFF

    def range(self, lo, hi):
        # Each operation rounds to single precision, as the kit computes it.
        r = f32(float(self.next()))
        scaled = f32(r * f32(2.0 ** -32))
        return f32(f32(scaled * f32(hi - lo)) + lo)


def main():
    seeds = [int(s, 0) for s in sys.argv[1:]] or [0x16000000 ^ 0xB7200001, 1, 42, 0xFFFFFFFF]
    for seed in seeds:
        raw = Pcg32(seed)
        draws = [raw.next() for _ in range(8)]
        ranged = Pcg32(seed)
        angles = [bits(ranged.range(0.0, 360.0)) for _ in range(4)]
        print(' '.join(['%u' % seed] + ['%u' % d for d in draws] + ['0x%08X' % a for a in angles]))


if __name__ == '__main__':
    main()
