"""Damaged copies of an MP4 file, as a disk, a download or a faulty writer
leaves them.

    ek_damage_media.py SOURCE DESTINATION KIND ARGUMENT

KIND:
  cut              keep the first ARGUMENT (a fraction) of the bytes
  cut-after-index  keep the index box ("moov") and ARGUMENT bytes after it
  flip-index       flip one bit of the index box's type, so no index is found
  lie              rewrite the duration fields to ARGUMENT seconds, the pictures
                   staying as they are: in MP4 those of the movie, its tracks,
                   their media and edit lists (saturated at 32 bits); in
                   Matroska the segment's (at the default millisecond scale)
"""
import struct
import sys


def box_types(data, name):
    """Offsets of every occurrence of the four-character box type."""
    found, at = [], data.find(name)
    while at >= 4:
        found.append(at)
        at = data.find(name, at + 1)
    return found


def put32(data, at, value):
    struct.pack_into('>I', data, at, min(value, 0xFFFFFFFF))


def lie_matroska(data, seconds):
    """The segment information's Duration element, an 8-byte float."""
    at = data.find(b'\x44\x89\x88')
    if at < 0:
        sys.exit('no 8-byte Duration element')
    struct.pack_into('>d', data, at + 3, seconds * 1000.0)


def lie(data, seconds):
    if data.startswith(b'\x1a\x45\xdf\xa3'):
        lie_matroska(data, seconds)
        return
    movie = 0
    for at in box_types(data, b'mvhd'):
        if data[at + 4] != 0:
            sys.exit('only version 0 headers are rewritten')
        movie = seconds * struct.unpack_from('>I', data, at + 16)[0]
        put32(data, at + 20, movie)
    for at in box_types(data, b'tkhd'):
        put32(data, at + 24, movie)
    for at in box_types(data, b'mdhd'):
        put32(data, at + 20, seconds * struct.unpack_from('>I', data, at + 16)[0])
    for at in box_types(data, b'elst'):
        for entry in range(struct.unpack_from('>I', data, at + 8)[0]):
            put32(data, at + 12 + 12 * entry, movie)


def main():
    source, destination, kind, argument = sys.argv[1:5]
    data = bytearray(open(source, 'rb').read())
    if kind == 'cut':
        data = data[:int(len(data) * float(argument))]
    elif kind == 'cut-after-index':
        index = box_types(data, b'moov')[0] - 4
        data = data[:index + struct.unpack_from('>I', data, index)[0] + int(argument)]
    elif kind == 'flip-index':
        data[box_types(data, b'moov')[0]] ^= 0x20
    elif kind == 'lie':
        lie(data, int(argument))
    else:
        sys.exit('unknown damage ' + kind)
    open(destination, 'wb').write(data)


main()
