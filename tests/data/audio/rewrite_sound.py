#!/usr/bin/env python3
"""Rewrites a sound file that ffmpeg or sox wrote into a shape those tools do not write, the way
sample editors, taggers and sample packs leave files: tag comments of its own choosing, sampler
loops, markers, cue points. The samples are left as they are.

Usage: rewrite_sound.py SHAPE [ARGS...] IN OUT
  comments [--vendor=TEXT] [COMMENT...]  FLAC, Ogg Vorbis or Opus: these comments only
  smpl COUNT                             WAVE: a sampler chunk, one forward loop played COUNT times
  aiff-loop                              AIFF: two markers and a forward sustain loop between them
  cue                                    WAVE: cue points and their labels after the samples
  empty-chunk                            WAVE: a chunk of no bytes and an empty INFO list before the samples
  ape                                    MP3: an APEv2 tag, one of whose values fills the reader's buffer
  id3v22                                 MP3: an ID3v2.2 tag of UTF-8 text frames before the frames
  chain-cut                              Ogg: a copy of the stream joined after it, cut inside its set-up
"""
import struct
import sys


def vorbis_comment_body(vendor, comments):
    body = struct.pack("<I", len(vendor)) + vendor + struct.pack("<I", len(comments))
    for comment in comments:
        body += struct.pack("<I", len(comment)) + comment
    return body


# FLAC: "fLaC", then metadata blocks of a byte of type (the last one's high bit set) and a
# big-endian 24-bit size; VORBIS_COMMENT is type 4.
def flac_comments(data, vendor, comments):
    assert data[:4] == b"fLaC"
    at, blocks, last = 4, [], False
    while not last:
        kind, size = data[at] & 0x7F, int.from_bytes(data[at + 1:at + 4], "big")
        last = bool(data[at] & 0x80)
        blocks.append([kind, data[at + 4:at + 4 + size]])
        at += 4 + size
    old = next((body for kind, body in blocks if kind == 4), None)
    if vendor is None:
        vendor = old[4:4 + struct.unpack("<I", old[:4])[0]] if old else b"kestrova"
    blocks = [b for b in blocks if b[0] != 4]
    blocks.insert(1, [4, vorbis_comment_body(vendor, comments)])
    out = b"fLaC"
    for i, (kind, body) in enumerate(blocks):
        out += bytes([kind | (0x80 if i == len(blocks) - 1 else 0)]) + len(body).to_bytes(3, "big") + body
    return out + data[at:]


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def ogg_pages(data):
    at, pages = 0, []
    while at < len(data):
        assert data[at:at + 4] == b"OggS"
        count = data[at + 26]
        lacing = list(data[at + 27:at + 27 + count])
        body_at = at + 27 + count
        pages.append({"header": bytearray(data[at:at + 27]), "lacing": lacing,
                      "body": data[body_at:body_at + sum(lacing)]})
        at = body_at + sum(lacing)
    return pages


def ogg_page(header, packets_lacing, body):
    header = bytearray(header)
    header[26] = len(packets_lacing)
    header[22:26] = b"\0\0\0\0"
    page = bytes(header) + bytes(packets_lacing) + body
    return page[:22] + struct.pack("<I", ogg_crc(page)) + page[26:]


def lacing_of(packet):
    return [255] * (len(packet) // 255) + [len(packet) % 255]


# Ogg Vorbis or Opus: the header packets (three or two) are taken from their pages, the comment
# packet rewritten, and the header packets after the first put on pages again; the pages that
# follow are renumbered if their count changed.
def ogg_comments(data, vendor, comments):
    pages = ogg_pages(data)
    packets, current, header_pages = [], b"", 0
    first = pages[0]["body"]
    wanted = 3 if first.startswith(b"\x01vorbis") else 2
    for page in pages:
        header_pages += 1
        at = 0
        for lace in page["lacing"]:
            current += page["body"][at:at + lace]
            at += lace
            if lace < 255:
                packets.append(current)
                current = b""
        if len(packets) >= wanted:
            break
    comment = packets[1]
    if wanted == 3:
        magic = b"\x03vorbis"
        old_vendor = comment[11:11 + struct.unpack("<I", comment[7:11])[0]]
        packets[1] = magic + vorbis_comment_body(old_vendor if vendor is None else vendor, comments) + b"\x01"
    else:
        magic = b"OpusTags"
        old_vendor = comment[12:12 + struct.unpack("<I", comment[8:12])[0]]
        packets[1] = magic + vorbis_comment_body(old_vendor if vendor is None else vendor, comments)
    template = pages[1]["header"]
    out = ogg_page(pages[0]["header"], pages[0]["lacing"], pages[0]["body"])
    lacing = sum((lacing_of(p) for p in packets[1:]), [])
    body = b"".join(packets[1:])
    sequence, continued = 1, False
    while lacing:
        take = min(255, len(lacing))
        header = bytearray(template)
        header[18:22] = struct.pack("<I", sequence)
        header[5] = 1 if continued else 0
        # A page on which no packet ends has no granule position.
        header[6:14] = struct.pack("<q", 0 if min(lacing[:take]) < 255 else -1)
        size = sum(lacing[:take])
        out += ogg_page(header, lacing[:take], body[:size])
        continued = lacing[take - 1] == 255
        lacing, body, sequence = lacing[take:], body[size:], sequence + 1
    for page in pages[header_pages:]:
        header = page["header"]
        header[18:22] = struct.pack("<I", sequence)
        out += ogg_page(header, page["lacing"], page["body"])
        sequence += 1
    return out


def chunks_of(data, big_endian):
    order = ">" if big_endian else "<"
    at, chunks = 12, []
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack(order + "I", data[at + 4:at + 8])[0]
        chunks.append([kind, data[at + 8:at + 8 + size]])
        at += 8 + size + (size & 1)
    return chunks


def riff(form, chunks, big_endian=False):
    order = ">" if big_endian else "<"
    body = b""
    for kind, payload in chunks:
        body += kind + struct.pack(order + "I", len(payload)) + payload + (b"\0" if len(payload) & 1 else b"")
    head = b"FORM" if big_endian else b"RIFF"
    return head + struct.pack(order + "I", len(body) + 4) + form + body


def wave_frames(chunks):
    fmt = next(p for k, p in chunks if k == b"fmt ")
    data = next(p for k, p in chunks if k == b"data")
    return len(data) // struct.unpack("<H", fmt[12:14])[0]


def with_smpl(data, count):
    chunks = chunks_of(data, False)
    frames = wave_frames(chunks)
    # Manufacturer, product, sample period, unity note, pitch fraction, SMPTE format and
    # offset, the loop count and the sampler data's size; then each loop: its id, its type (0
    # forward), its first and last frame, a fraction and its play count (0 for ever).
    smpl = struct.pack("<9I", 0, 0, 22675, 60, 0, 0, 0, 1, 0)
    smpl += struct.pack("<6I", 0, 0, frames // 4, frames // 2 - 1, 0, count)
    return riff(b"WAVE", chunks + [[b"smpl", smpl]])


def with_aiff_loop(data):
    form = data[8:12]
    chunks = chunks_of(data, True)
    comm = next(p for k, p in chunks if k == b"COMM")
    frames = struct.unpack(">I", comm[2:6])[0]

    def marker(ident, position, name):
        text = bytes([len(name)]) + name
        return struct.pack(">hI", ident, position) + text + (b"\0" if len(text) & 1 else b"")

    mark = struct.pack(">H", 2) + marker(1, frames // 4, b"beg loop") + marker(2, frames // 2, b"end loop")
    # Base note, detune, note and velocity ranges, gain; then the sustain loop (play mode 1,
    # forward, from marker 1 to marker 2) and the release loop (none).
    inst = struct.pack(">bbbbbbh", 60, 0, 0, 127, 0, 127, 0) + struct.pack(">hhh", 1, 1, 2) + struct.pack(">hhh", 0, 0, 0)
    at = next(i for i, (k, _) in enumerate(chunks) if k == b"SSND")
    chunks[at:at] = [[b"MARK", mark], [b"INST", inst]]
    return riff(form, chunks, True)


def with_cue(data):
    chunks = chunks_of(data, False)
    frames = wave_frames(chunks)
    points = [(1, frames // 3), (2, 2 * frames // 3)]
    # Each point: its id, its position, the chunk it lies in, that chunk's start, the block's
    # start and the sample's offset in it.
    cue = struct.pack("<I", len(points))
    for ident, position in points:
        cue += struct.pack("<II4sIII", ident, position, b"data", 0, 0, position)
    adtl = b"adtl"
    for ident, name in ((1, b"verse\0"), (2, b"chorus!\0")):
        label = struct.pack("<I", ident) + name
        adtl += b"labl" + struct.pack("<I", len(label)) + label + (b"\0" if len(label) & 1 else b"")
    return riff(b"WAVE", chunks + [[b"cue ", cue], [b"LIST", adtl]])


def with_empty_chunk(data):
    chunks = chunks_of(data, False)
    at = next(i for i, (k, _) in enumerate(chunks) if k == b"data")
    chunks[at:at] = [[b"JUNK", b""], [b"LIST", b"INFO"]]
    return riff(b"WAVE", chunks)


# APEv2: items (a value's size, flags, a key ended by NUL, the value), between a header and a
# footer of 32 bytes each ("APETAGEX", version 2000, the size of the items and footer, the
# item count, flags: bit 31 a header is present, bit 29 this is the header). Taggers put it
# before an ID3v1 tag, which stays last.
def with_ape(data):
    id3v1 = data[-128:] if len(data) >= 128 and data[-128:-125] == b"TAG" else b""
    data = data[:len(data) - len(id3v1)]
    items = [(b"Title", b"t" * 250), (b"Artist", b"one\0two"), (b"Album", b"")]
    body = b"".join(struct.pack("<II", len(v), 0) + k + b"\0" + v for k, v in items)
    size = len(body) + 32

    def bound(flags):
        return b"APETAGEX" + struct.pack("<IIII", 2000, size, len(items), flags) + b"\0" * 8

    return data + bound(0xA0000000) + body + bound(0x80000000) + id3v1


# ID3v2.2: a ten-byte header ("ID3", version 2.0, flags, a size of seven bits a byte), then
# frames of a three-letter id and a big-endian 24-bit size. Text of encoding 3 is UTF-8, which
# version 2.2 does not define but readers take.
def with_id3v22(data):
    frames = b""
    for ident, text in ((b"TT2", b"\x03" + "Tītle".encode()), (b"TP1", b"\x03" + b"A" * 40), (b"TAL", b"\x03")):
        frames += ident + len(text).to_bytes(3, "big") + text
    size = len(frames)
    synchsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x02\x00\x00" + synchsafe + frames + data


# Ogg: the stream followed by a copy of itself under another serial number (files joined one
# after the other, a chain), cut in the middle of the copy's second page, where its set-up
# header lies: a download of joined files that stopped there.
def with_chain_cut(data):
    copy = b""
    for page in ogg_pages(data):
        header = page["header"]
        header[14:18] = struct.pack("<I", (struct.unpack("<I", header[14:18])[0] + 1) & 0xFFFFFFFF)
        copy += ogg_page(header, page["lacing"], page["body"])
    second = copy.find(b"OggS", 1)
    third = copy.find(b"OggS", second + 1)
    return data + copy[:second + (third - second) // 2]


def main(argv):
    shape, rest, source, target = argv[1], argv[2:-2], argv[-2], argv[-1]
    data = open(source, "rb").read()
    if shape == "comments":
        vendor = None
        if rest and rest[0].startswith("--vendor="):
            vendor = rest.pop(0)[len("--vendor="):].encode()
        comments = [c.encode() for c in rest]
        data = flac_comments(data, vendor, comments) if data[:4] == b"fLaC" else ogg_comments(data, vendor, comments)
    elif shape == "smpl":
        data = with_smpl(data, int(rest[0]))
    elif shape == "aiff-loop":
        data = with_aiff_loop(data)
    elif shape == "cue":
        data = with_cue(data)
    elif shape == "empty-chunk":
        data = with_empty_chunk(data)
    elif shape == "ape":
        data = with_ape(data)
    elif shape == "id3v22":
        data = with_id3v22(data)
    elif shape == "chain-cut":
        data = with_chain_cut(data)
    else:
        sys.exit("unknown shape " + shape)
    open(target, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv)
