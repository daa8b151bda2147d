#!/usr/bin/env python3
"""Writes the skin colour effect's PNG colour tables.

    ek_make_skin_color_tables.py OUTPUT_FOLDER

Each table is a 512 x 512 RGB image of 8 x 8 tiles of 64 x 64 pixels: tile
t (row by row) holds blue level t, red runs across a tile and green down it.
"Moisturize.png" lifts the mid tones of every channel alike (neutral),
"Nature.png" warms them (red up, blue down) and "bronze.png" deepens them
towards a tan (blue and green darkened more than red). Only the standard
library is used, so the build needs nothing beyond python3.
"""
import math
import os
import struct
import sys
import zlib

LEVELS = 64
TILES = 8
SIDE = LEVELS * TILES


def lift(amount):
    """A curve through 0 and 1 that moves the mid tones by `amount`."""
    return lambda x: min(1.0, max(0.0, x + amount * math.sin(math.pi * x)))


def power(exponent):
    return lambda x: x ** exponent


# Per table, the curve of red, green and blue.
TABLES = {
    "Moisturize.png": (lift(0.06), lift(0.06), lift(0.06)),
    "Nature.png": (lift(0.07), lift(0.03), lift(-0.03)),
    "bronze.png": (power(1.08), power(1.2), power(1.35)),
}


def table_rows(curves):
    ramps = [[round(255 * curve(i / (LEVELS - 1))) for i in range(LEVELS)] for curve in curves]
    previous = bytes(3 * SIDE)
    for y in range(SIDE):
        green = ramps[1][y % LEVELS]
        row = bytearray()
        for x in range(SIDE):
            blue = ramps[2][(y // LEVELS) * TILES + x // LEVELS]
            row += bytes((ramps[0][x % LEVELS], green, blue))
        # Filter "up": rows differ from the one above in few bytes.
        yield bytes([2]) + bytes((a - b) & 0xFF for a, b in zip(row, previous))
        previous = row


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, curves in TABLES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(table_rows(curves)))


if __name__ == "__main__":
    main()
