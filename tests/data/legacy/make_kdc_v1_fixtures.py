#!/usr/bin/env python3
"""Writes the KDCv1 archives and the AES-256-ECB vectors the editor's importer tests read.

The archives are built straight from the KDCv1 layout: an 8-byte magic, a 256-byte header,
128-byte index entries, then the block data. Checksums are XXH32 with the format's seed;
enciphered data is AES-256-ECB from the `cryptography` package. Run it from any directory:
the files land beside this script.
"""
import os
import struct
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 0x4B444331
BLOCK_KEY = b"Q71%4R26%8T5309%617428!Kew%5382\0"
MAGIC = b"KDCv1.1\0"
MASK = 0xFFFFFFFF


def xxh32(data, seed):
    p1, p2, p3, p4, p5 = 2654435761, 2246822519, 3266489917, 668265263, 374761393

    def rotl(x, r):
        return ((x << r) | (x >> (32 - r))) & MASK

    def round_(acc, lane):
        return (rotl((acc + lane * p2) & MASK, 13) * p1) & MASK

    n, i = len(data), 0
    if n >= 16:
        v = [(seed + p1 + p2) & MASK, (seed + p2) & MASK, seed, (seed - p1) & MASK]
        while i + 16 <= n:
            for k in range(4):
                v[k] = round_(v[k], struct.unpack_from("<I", data, i + 4 * k)[0])
            i += 16
        h = (rotl(v[0], 1) + rotl(v[1], 7) + rotl(v[2], 12) + rotl(v[3], 18)) & MASK
    else:
        h = (seed + p5) & MASK
    h = (h + n) & MASK
    while i + 4 <= n:
        h = (rotl((h + struct.unpack_from("<I", data, i)[0] * p3) & MASK, 17) * p4) & MASK
        i += 4
    while i < n:
        h = (rotl((h + data[i] * p5) & MASK, 11) * p1) & MASK
        i += 1
    h ^= h >> 15
    h = (h * p2) & MASK
    h ^= h >> 13
    h = (h * p3) & MASK
    return h ^ (h >> 16)


def ecb_encrypt(key, data):
    encryptor = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    return encryptor.update(data) + encryptor.finalize()


def sprite_record(words):
    """A version-10 sprite record whose animation records start with the given state words."""
    record = bytearray(128 + 256 * len(words))
    struct.pack_into("<I", record, 0, 10)
    struct.pack_into("<i", record, 44, len(words))
    for j, word in enumerate(words):
        struct.pack_into("<H", record, 128 + 256 * j, word)
        record[128 + 256 * j + 2] = 0x5A  # a byte after the state word that must survive
    return bytes(record)


# (type, name, store, data); store 1 raw, 2 zlib, 3 enciphered with the block key.
PLAIN_BLOCKS = [
    ("ZOV_FILE", "readme", 1, b"hello from an old archive"),
    ("ZOV_FILE", "manual", 2, b"compressible text " * 64),
    ("ZOV_FILE", "secret", 3, b"twenty bytes secret!"),
    ("ZOV_SPRITE", "hero", 2, sprite_record([0x8005, 0xC012, 0x0305])),
    ("ZOV_XML", "config", 1, b"<a/>\0"),
    ("?SD_FILE", "skipped", 1, b"never copied"),
]

SECURE_KEY = b"letmein"
SECURE_BLOCKS = [
    ("ZOV_FILE", "readme", 1, b"hello from a secure archive"),
    ("ZOV_FILE", "manual", 2, b"secure compressible text " * 32),
]


def store(mode, data):
    if mode == 1:
        return data
    if mode == 2:
        return zlib.compress(data)
    padded = data + b"\0" * (-len(data) % 16)
    return ecb_encrypt(BLOCK_KEY, padded)


def archive(blocks, secure_key=None, stored_override=None, empty_entries=1):
    """The bytes of a KDCv1 file. stored_override maps a block name to stored bytes to write in
    place of the correctly stored ones (to make damaged archives)."""
    count = len(blocks) + empty_entries
    data_start = 8 + 256 + 128 * count
    index = bytearray(128 * count)
    body = bytearray()
    for i, (type_, name, mode, data) in enumerate(blocks):
        stored = store(mode, data)
        if stored_override and name in stored_override:
            stored = stored_override[name]
        entry = bytearray(128)
        entry[0:len(type_)] = type_.encode()
        entry[16:16 + len(name)] = name.encode()
        struct.pack_into("<IIIII", entry, 80, mode, len(data), len(stored), data_start + len(body),
                         xxh32(data, SEED))
        index[128 * i:128 * (i + 1)] = entry
        body += stored
    header = bytearray(256)
    kind = b"SecureKDC " if secure_key else b"OpenKDC "
    header[0:len(kind)] = kind
    struct.pack_into("<I", header, 116, count)
    header[120:152] = b"\xAA" * 32  # the stored key area is never used
    checked = bytearray(header)
    if secure_key:
        checked[120:152] = secure_key.ljust(32, b"\0")
    checksum = xxh32(MAGIC + bytes(checked) + bytes(index), SEED)
    struct.pack_into("<I", header, 112, checksum)
    if secure_key:
        index = ecb_encrypt(secure_key.ljust(32, b"\0"), bytes(index))
    return MAGIC + bytes(header) + bytes(index) + bytes(body)


def write(name, content):
    os.makedirs(os.path.dirname(os.path.join(HERE, name)), exist_ok=True)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(content)


def main():
    write("kdcv1_plain.kdc", archive(PLAIN_BLOCKS))
    write("kdcv1_secure.kdc", archive(SECURE_BLOCKS, secure_key=SECURE_KEY))
    # Seeds of the upgrade's fuzz target: a plain archive of each store mode.
    for mode in (1, 2, 3):
        write("fuzz_corpus/store%d.kdc" % mode, archive([("ZOV_FILE", "seed", mode, b"seed data " * 4)]))
    write("fuzz_corpus/sprite.kdc", archive([PLAIN_BLOCKS[3], PLAIN_BLOCKS[4]]))
    # An enciphered block whose stored size, 20, is not a whole number of cipher blocks.
    write("kdcv1_bad_cipher_size.kdc",
          archive([("ZOV_FILE", "secret", 3, b"twenty bytes secret!")], stored_override={"secret": b"x" * 20}))
    # AES-256-ECB vectors: key, plain, cipher in hexadecimal, one case a line.
    lines = []
    for seed in range(4):
        key = bytes((seed * 37 + i * 11) & 0xFF for i in range(32))
        plain = bytes((seed * 5 + i * 3) & 0xFF for i in range(16 * (seed + 1)))
        lines.append(" ".join(x.hex() for x in (key, plain, ecb_encrypt(key, plain))))
    lines.append(" ".join(x.hex() for x in (BLOCK_KEY, b"twenty bytes secret!\0\0\0\0\0\0\0\0\0\0\0\0",
                                            ecb_encrypt(BLOCK_KEY, b"twenty bytes secret!" + b"\0" * 12))))
    write("aes256_ecb_vectors.txt", ("\n".join(lines) + "\n").encode())


if __name__ == "__main__":
    main()
