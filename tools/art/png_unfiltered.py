#!/usr/bin/env python3
"""Rewrites PNG files in place with every row unfiltered (filter type 0).

The program decodes its built-in pictures at start-up; reversing the per-row prediction filters
(Paeth above all) that image tools choose costs more than inflating the data itself. Unfiltered
rows decode at the speed of a copy, for files a little larger. The pixels stay exactly the same.

Usage: png_unfiltered.py FILE.png...
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Bits per pixel for colour type -> channel count.
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp, stride):
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            upleft = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, upleft)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return rows


def rewrite(path):
    data = open(path, "rb").read()
    if not data.startswith(SIGNATURE):
        raise SystemExit(f"{path}: not a PNG file")
    parts = list(chunks(data))
    header = dict(parts)[b"IHDR"]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if interlace:
        raise SystemExit(f"{path}: interlaced pictures are not handled")
    bits = depth * CHANNELS[colour]
    bpp, stride = max(1, bits // 8), (width * bits + 7) // 8
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    rows = unfilter(raw, width, height, bpp, stride)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    out, wrote_data = bytearray(SIGNATURE), False
    for kind, body in parts:
        if kind == b"IDAT":
            if not wrote_data:
                out += chunk(b"IDAT", pixels)
                wrote_data = True
        else:
            out += chunk(kind, body)
    open(path, "wb").write(bytes(out))


if __name__ == "__main__":
    for name in sys.argv[1:]:
        rewrite(name)
