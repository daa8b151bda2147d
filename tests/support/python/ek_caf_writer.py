"""Writes a CAF image sequence from payload files, as the engine reads it.

A CAF file: a 64-byte little-endian header, a 4096-byte reserve for the frame
index (16 bytes an entry: offset u64, size u32, 4 spare bytes), the payloads
from 4160 on at 16-byte boundaries, and the index after the last payload when
it does not fit the reserve.

    ek_caf_writer.py OUT KIND WIDTH HEIGHT RATE_NUM RATE_DEN LOOP PAYLOAD...

KIND is jpeg, png or mp4 (an MP4 sequence holds its colour video and, as a
second payload, an optional video whose luma is the alpha).
"""

import struct
import sys

HEADER_SIZE = 64
INDEX_RESERVE = 4096
ENTRY_SIZE = 16
ALIGNMENT = 16
TAGS = {"jpeg": b"JPEG", "png": b"PNG ", "mp4": b"MP4 "}


def align(offset):
    return (offset + ALIGNMENT - 1) // ALIGNMENT * ALIGNMENT


def write_caf(out, kind, width, height, rate, loop_mode, payloads):
    data = bytearray(HEADER_SIZE + INDEX_RESERVE)
    entries = []
    for payload in payloads:
        data.extend(b"\0" * (align(len(data)) - len(data)))
        entries.append((len(data), len(payload)))
        data.extend(payload)
    if len(entries) * ENTRY_SIZE <= INDEX_RESERVE:
        index_offset = HEADER_SIZE
    else:
        index_offset = align(len(data))
        data.extend(b"\0" * (index_offset + len(entries) * ENTRY_SIZE - len(data)))
    for number, (offset, size) in enumerate(entries):
        struct.pack_into("<QI4x", data, index_offset + number * ENTRY_SIZE, offset, size)
    # Signature, version 1, header size, kind tag, 4 spare bytes, size, pixel
    # aspect ratio 1:1, frame rate, frame count, loop mode, no spare value
    # (stored as -1 + 1), index offset.
    struct.pack_into("<4sII4s4xIIIIIIIIIQ", data, 0, b".CAF", 1, HEADER_SIZE, TAGS[kind],
                     width, height, 1, 1, rate[0], rate[1], len(entries), loop_mode, 0,
                     index_offset)
    with open(out, "wb") as file:
        file.write(data)


def main(arguments):
    out, kind, width, height, rate_num, rate_den, loop_mode = arguments[:7]
    payloads = []
    for path in arguments[7:]:
        with open(path, "rb") as file:
            payloads.append(file.read())
    write_caf(out, kind, int(width), int(height), (int(rate_num), int(rate_den)),
              int(loop_mode), payloads)


if __name__ == "__main__":
    main(sys.argv[1:])
