#!/usr/bin/python3
"""A second, independent reading of DataNet frames: it checks frames the kit wrote and writes
frames for the kit to read, from the same scenario the kit's test plays.

    datanet_peer.py check FILE client|server   exit 0 when FILE holds exactly the scenario's frames
    datanet_peer.py write FILE client|server   writes the scenario's frames to FILE

The role names the sender: a client's frames use the client-to-server key, prefix and sequencer.
Exit 77 when a prerequisite (the xxHash library, python3-cryptography) is missing.
"""
import ctypes
import ctypes.util
import struct
import sys

try:
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
except ImportError:
    sys.exit(77)

try:
    _xxhash = ctypes.CDLL(ctypes.util.find_library("xxhash") or "libxxhash.so.0")
except OSError:
    sys.exit(77)
_xxhash.XXH3_64bits_withSeed.restype = ctypes.c_uint64
_xxhash.XXH3_64bits_withSeed.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint64]

# The kit's default wire constants.
SCRAMBLE = 0xA7
SEQUENCER_SEEDS = (0x3C6EF372, 0xA54FF53A)
CIPHER_SEEDS = (0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19, 0x6A09E667, 0xBB67AE85)

# The scenario: one logged-in connection with encryption granted.
PASSWORD = b"open sesame"
CHALLENGE = 0xC0FFEE01
LOGIN_VALUE = 0x5EED1234
NAME = b"kestrel"
AES_CRYPT = 0x2

MASK64 = (1 << 64) - 1


def xxh3(data, seed):
    return _xxhash.XXH3_64bits_withSeed(bytes(data), len(data), seed & MASK64)


class Pcg32:
    MULTIPLIER = 6364136223846793005

    def __init__(self, seed):
        self.increment = ((seed << 1) | 1) & MASK64
        self.state = 0
        self.next()
        self.state = (self.state + seed) & MASK64
        self.next()

    def next(self):
        old = self.state
        self.state = (old * self.MULTIPLIER + self.increment) & MASK64
        shifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rotation = old >> 59
        return ((shifted >> rotation) | (shifted << ((-rotation) & 31))) & 0xFFFFFFFF


def keys(direction):
    block = PASSWORD[:64].ljust(64, b"\0") + bytes(4) + struct.pack("<II", CHALLENGE, LOGIN_VALUE)
    block += NAME[:15].ljust(16, b"\0")
    hashes = [xxh3(block, seed) for seed in CIPHER_SEEDS]
    if direction == "client":
        return struct.pack("<QQ", hashes[0], hashes[1]), hashes[4]
    return struct.pack("<QQ", hashes[2], hashes[3]), hashes[5]


def sequencer(direction):
    seed = LOGIN_VALUE ^ SEQUENCER_SEEDS[0 if direction == "client" else 1]
    return Pcg32(seed)


def payload_bytes(size, salt):
    return bytes(((i * 31) + size + salt) & 0xFF for i in range(size))


def scenario():
    """(kind, tag for system kinds, payload) in order."""
    info = b"bob".ljust(16, b"\0") + bytes([1, 4, 0, 0, 0]) + bytes([127, 0, 0, 1]) + bytes(12)
    info += b"127.0.0.1".ljust(64, b"\0") + bytes(3) + struct.pack("<Ii", 17, 15)
    assert len(info) == 112
    return [
        (0x41, 0, payload_bytes(1, 1)),
        (0x42, 0, payload_bytes(17, 2)),
        (0x84, 0, b"bob\0"),
        (0x40, 0, payload_bytes(300, 3)),
        (0x88, 123456789, b""),
        (0x82, (-65571) & MASK64, b""),
        (0x87, 1, info),
        (0x43, 0, payload_bytes(70001, 4)),
        (0xC0, 987654321, payload_bytes(150001, 5)),
        (0x41, 0, b""),
    ]


def crypt(key, prefix, tag, data):
    counter = struct.pack("<QQ", prefix, tag)
    engine = Cipher(algorithms.AES(key), modes.CTR(counter)).encryptor()
    return engine.update(data) + engine.finalize()


def encode(direction):
    key, prefix = keys(direction)
    sequence = sequencer(direction)
    out = bytearray()
    for kind, tag, body in scenario():
        user = (kind & 0x80) == 0
        if user:
            tag = sequence.next()
        header = struct.pack("<QQIBBH", tag, 0, len(body), kind, 0, 0)
        digest = xxh3(header + body, tag)
        header = struct.pack("<QQIBBH", tag, digest, len(body), kind, 0, 0)
        if user and body:
            body = crypt(key, prefix, tag, body)
        out += bytes(b ^ SCRAMBLE for b in header + body)
    return bytes(out)


def decode(data, direction):
    """Reads the frames on their own terms: digest, sequencer and cipher checked."""
    key, prefix = keys(direction)
    sequence = sequencer(direction)
    at = 0
    frames = []
    while at < len(data):
        if len(data) - at < 24:
            raise ValueError("truncated header at %d" % at)
        header = bytes(b ^ SCRAMBLE for b in data[at:at + 24])
        tag, digest, size, kind, extra, zero = struct.unpack("<QQIBBH", header)
        if size > 0x400000 or zero != 0 or len(data) - at - 24 < size:
            raise ValueError("bad header at %d" % at)
        body = bytes(b ^ SCRAMBLE for b in data[at + 24:at + 24 + size])
        user = (kind & 0x80) == 0
        if user and body:
            body = crypt(key, prefix, tag, body)
        if xxh3(struct.pack("<QQIBBH", tag, 0, size, kind, extra, zero) + body, tag) != digest:
            raise ValueError("digest mismatch at %d" % at)
        if user and sequence.next() != tag:
            raise ValueError("sequencer mismatch at %d" % at)
        frames.append((kind, 0 if user else tag, body))
        at += 24 + size
    return frames


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("check", "write") or sys.argv[3] not in ("client", "server"):
        print(__doc__, file=sys.stderr)
        return 2
    command, path, direction = sys.argv[1:]
    if command == "write":
        with open(path, "wb") as out:
            out.write(encode(direction))
        return 0
    with open(path, "rb") as source:
        data = source.read()
    try:
        frames = decode(data, direction)
    except ValueError as error:
        print("kit frames refused: %s" % error, file=sys.stderr)
        return 1
    if frames != scenario():
        print("kit frames carry other contents", file=sys.stderr)
        return 1
    if data != encode(direction):
        print("kit frames differ from these bytes", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
