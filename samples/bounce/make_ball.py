#!/usr/bin/env python3
"""Writes the bounce sample's one picture, resources/image/ball.png: a white disc on clear
pixels, 32 x 32, drawn with the standard library only so that nothing needs installing."""
import os
import struct
import zlib

SIZE = 32


def get_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def get_rows():
    centre = (SIZE - 1) / 2
    rows = b""
    for y in range(SIZE):
        rows += b"\0"  # no filter
        for x in range(SIZE):
            inside = (x - centre) ** 2 + (y - centre) ** 2 <= (SIZE / 2) ** 2
            rows += bytes((255, 255, 255, 255 if inside else 0))
    return rows


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + get_chunk(b"IHDR", header) + get_chunk(b"IDAT", zlib.compress(get_rows(), 9))
    png += get_chunk(b"IEND", b"")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "resources", "image", "ball.png")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
