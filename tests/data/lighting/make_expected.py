#!/usr/bin/env python3
"""Writes the expected glow falloff bytes and light animation factors that the lighting
tests compare against. An independent port of the formulas: every single-precision step is
rounded to a 32-bit float, so the results match a correct C++ build bit for bit.

Run from this folder: python3 make_expected.py
"""
import math
import struct


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def falloff_alpha(hardness):
    """128 x 128 alpha bytes, row after row, of the falloff disc of one hardness."""
    c = f32(min(max(f32(hardness / 100.0), 0.0), f32(0.98)))
    out = bytearray()
    for i in range(128):
        dy = f32(f32(i - 63.5) / 63.5)
        for j in range(128):
            dx = f32(f32(j - 63.5) / 63.5)
            d = f32(math.sqrt(f32(f32(dx * dx) + f32(dy * dy))))
            if d >= 1.0:
                a = 0.0
            elif d <= c:
                a = 1.0
            else:
                t = f32(f32(d - c) / f32(1.0 - c))
                t = min(max(t, 0.0), 1.0)
                f = f32(1.0 - t)
                a = f32(f32(f * f) * f32(3.0 - f32(2.0 * f)))
            v = f32(f32(a * 255.0) + 0.5)
            out.append(int(min(max(v, 0.0), 255.0)))
    return bytes(out)


def lowbias32(x):
    x &= 0xFFFFFFFF
    x ^= x >> 16
    x = (x * 0x7FEB352D) & 0xFFFFFFFF
    x ^= x >> 15
    x = (x * 0x846CA68B) & 0xFFFFFFFF
    x ^= x >> 16
    return x


TWO_TO_MINUS_32 = 2.0 ** -32


def unit(hashed):
    return f32(f32(float(hashed)) * TWO_TO_MINUS_32)


def flicker(seed, t):
    n = math.floor(t)
    i = int(math.fmod(n, 4294967296.0))
    f = f32(t - n)
    s = f32(f32(f * f) * f32(3.0 - f32(2.0 * f)))
    h = lowbias32(seed)
    p = unit(lowbias32(h ^ i))
    q = unit(lowbias32(h ^ ((i + 1) & 0xFFFFFFFF)))
    return f32(p + f32(s * f32(q - p)))


def animation_factor(animation, rate, seed, time_ms):
    rate = f32(rate)
    if animation == 0 or rate <= 0.0:
        return 1.0
    t = float(time_ms) * 0.001 * rate
    u = unit(lowbias32(seed))
    if animation == 1:
        return f32(0.5 + 0.5 * math.sin(2.0 * math.pi * u + 2.0 * math.pi * t))
    if animation == 2:
        return flicker(seed, t)
    slow = 0.5 + 0.5 * math.sin(2.0 * math.pi * u + 0.125 * math.pi * t)
    return f32(0.35 * slow + 0.65 * flicker(seed, t))


FALLOFF_HARDNESSES = (0, 18, 57, 100)
ANIMATION_CASES = [
    (animation, rate, seed, time_ms)
    for animation in (1, 2, 3)
    for rate in (0.5, 1.0, 7.25)
    for seed in (0, 1, 0xDEADBEEF)
    for time_ms in (0, 125, 999, 1000, 123456789, 4294967296123)
] + [(1, 0.0, 5, 500), (2, -1.0, 5, 500), (0, 3.0, 5, 500)]


def main():
    for hardness in FALLOFF_HARDNESSES:
        with open("falloff_%d.bin" % hardness, "wb") as out:
            out.write(falloff_alpha(hardness))
    with open("animation_factors.txt", "w") as out:
        out.write("# animation rate seed time_ms factor\n")
        for animation, rate, seed, time_ms in ANIMATION_CASES:
            factor = animation_factor(animation, rate, seed, time_ms)
            out.write("%d %r %d %d %.9g\n" % (animation, rate, seed, time_ms, factor))


if __name__ == "__main__":
    main()
