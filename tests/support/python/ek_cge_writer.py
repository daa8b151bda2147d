"""Writes ".cge" geometry files, well-formed or damaged, as the engine reads
them: a 24-byte header (".CGE", version, header size, frame count, u64 table
offset), a table of 140-byte frame entries and the frames' blocks.

    ek_cge_writer.py CASE OUT          one named case (see CASES)
    ek_cge_writer.py seeds DIR         every case into DIR, for the fuzzer
    ek_cge_writer.py grid N OUT        one indexed triangle-list frame of
                                       about N vertices, with uv and normals
    ek_cge_writer.py storyboard DIR    the storyboard transitions' models as
                                       the build writes them, and prints
                                       "name vertices indices" for each
"""

import os
import struct
import sys

HEADER_SIZE = 24
ENTRY_SIZE = 140
TRIANGLE_LIST, TRIANGLE_STRIP, TRIANGLE_FAN, LINE_LIST = 8, 2, 4, 1
IDENTITY = [1.0 if row == column else 0.0 for row in range(4) for column in range(4)]


def frame(primitive, positions, uvs=None, normals=None, indices=None, index_size=2, **fields):
    """One frame; `fields` overrides entry values (vertex_count,
    index_count, index_size, *_at offsets, box, matrix) after layout."""
    return dict(primitive=primitive, positions=positions, uvs=uvs, normals=normals,
                indices=indices, index_size=index_size, fields=fields)


def quad(z=0.0):
    return [-1, 1, z, -1, -1, z, 1, 1, z, 1, -1, z]


def box_of(positions):
    xs, ys, zs = positions[0::3], positions[1::3], positions[2::3]
    return (min(xs), max(xs), min(ys), max(ys), min(zs), max(zs))


def pack_indices(indices, size):
    code = {1: "B", 2: "H", 4: "I"}[size]
    return struct.pack("<%d%s" % (len(indices), code), *indices)


def build(frames, version=1, header_size=HEADER_SIZE, frame_count=None, table_offset=HEADER_SIZE,
          signature=b".CGE", tail=b""):
    blocks = bytearray()
    entries = bytearray()
    data_at = table_offset + ENTRY_SIZE * len(frames)
    for f in frames:
        def place(payload):
            if not payload:
                return 0
            at = data_at + len(blocks)
            blocks.extend(payload)
            return at
        positions = f["positions"]
        entry = dict(vertex_count=len(positions) // 3,
                     index_count=len(f["indices"]) if f["indices"] else 0,
                     index_size=f["index_size"],
                     positions_at=place(struct.pack("<%df" % len(positions), *positions)),
                     uvs_at=place(struct.pack("<%df" % len(f["uvs"]), *f["uvs"]) if f["uvs"] else b""),
                     normals_at=place(struct.pack("<%df" % len(f["normals"]), *f["normals"])
                                      if f["normals"] else b""),
                     indices_at=place(pack_indices(f["indices"], f["index_size"]) if f["indices"] else b""),
                     box=box_of(positions) if positions else (0.0,) * 6,
                     matrix=IDENTITY)
        entry.update(f["fields"])
        entries += struct.pack("<IIIIQQQIQ", f["primitive"], entry["vertex_count"], entry["index_count"],
                               entry["index_size"], entry["positions_at"], entry["uvs_at"],
                               entry["normals_at"], 0, entry["indices_at"])
        entries += struct.pack("<6f", *entry["box"]) + struct.pack("<16f", *entry["matrix"])
    count = len(frames) if frame_count is None else frame_count
    header = signature + struct.pack("<IIIQ", version, header_size, count, table_offset)
    padding = b"\0" * max(0, table_offset - len(header)) if frames else b""
    return header + padding + bytes(entries) + bytes(blocks) + tail


UVS = [0, 1, 0, 0, 1, 1, 1, 0]
NORMALS = [0, 0, 1] * 4
SCALE_TWO = [2.0 if row == column and row < 3 else (1.0 if row == column else 0.0)
             for row in range(4) for column in range(4)]


def two_frames():
    return build([frame(TRIANGLE_LIST, quad(), UVS, NORMALS, [0, 1, 2, 2, 1, 3]),
                  frame(TRIANGLE_STRIP, quad(0.5), matrix=SCALE_TWO)])


CASES = {
    "empty": lambda: build([]),
    "two-frames": two_frames,
    "index-size-1": lambda: build([frame(TRIANGLE_LIST, quad(), indices=[0, 1, 2], index_size=2),
                                   frame(TRIANGLE_LIST, quad(), indices=[0, 1, 2], index_size=1),
                                   frame(TRIANGLE_FAN, quad(), indices=[0, 1, 2, 3], index_size=4)]),
    "version-2": lambda: build([], version=2),
    "header-size-23": lambda: build([], header_size=23),
    "bad-signature": lambda: build([], signature=b"CGE."),
    "short-header": lambda: build([])[:10],
    "table-offset-23": lambda: build([], table_offset=23),
    "table-beyond-end": lambda: build([], frame_count=1, table_offset=4096),
    "table-count-huge": lambda: build([], frame_count=0xFFFFFFFF),
    # Frame 0 and 2 load; 1 claims more vertices than its block holds, 3 more
    # indices, 4 is of an unknown primitive type, 5 has 0xFFFFFFFF vertices.
    "short-blocks": lambda: build([frame(TRIANGLE_LIST, quad(), indices=[0, 1, 2]),
                                   frame(TRIANGLE_LIST, quad(), vertex_count=400),
                                   frame(TRIANGLE_STRIP, quad()),
                                   frame(TRIANGLE_LIST, quad(), indices=[0, 1, 2], index_count=300),
                                   frame(7, quad()),
                                   frame(TRIANGLE_LIST, quad(), vertex_count=0xFFFFFFFF)]),
    # Index 4 reaches past the four vertices; the second frame is sound.
    "index-beyond-vertices": lambda: build([frame(TRIANGLE_LIST, quad(), indices=[0, 1, 4]),
                                            frame(TRIANGLE_LIST, quad(), indices=[0, 1, 2, 2, 1, 3],
                                                  index_size=4)]),
    # Frame 0 counts three indices of size 0 and has no index block; the
    # second frame is sound.
    "index-size-0": lambda: build([frame(TRIANGLE_LIST, quad(), index_count=3, index_size=0),
                                   frame(TRIANGLE_LIST, quad(), indices=[0, 1, 2])]),
}


def grid(vertices):
    side = max(2, int(vertices ** 0.5))
    positions, uvs, normals, indices = [], [], [], []
    for j in range(side):
        for i in range(side):
            positions += [i / (side - 1), j / (side - 1), 0.0]
            uvs += [i / (side - 1), j / (side - 1)]
            normals += [0.0, 0.0, 1.0]
    for j in range(side - 1):
        for i in range(side - 1):
            a = j * side + i
            indices += [a + side, a, a + side + 1, a + side + 1, a, a + 1]
    return build([frame(TRIANGLE_LIST, positions, uvs, normals, indices, index_size=4)])


def storyboard(folder):
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "..", "..", "tools", "build"))
    import ek_make_storyboard_media as media
    for name, width in media.MODELS.items():
        media.write_cge(os.path.join(folder, name), width, media.MODEL_HEIGHT)
        positions, _, _, indices = media.plane_mesh(width, media.MODEL_HEIGHT)
        print(name, len(positions) // 3, len(indices))


def main():
    command = sys.argv[1]
    if command == "seeds":
        os.makedirs(sys.argv[2], exist_ok=True)
        for name, make in CASES.items():
            with open(os.path.join(sys.argv[2], name + ".cge"), "wb") as f:
                f.write(make())
    elif command == "grid":
        with open(sys.argv[3], "wb") as f:
            f.write(grid(int(sys.argv[2])))
    elif command == "storyboard":
        storyboard(sys.argv[2])
    else:
        with open(sys.argv[2], "wb") as f:
            f.write(CASES[command]())


if __name__ == "__main__":
    main()
