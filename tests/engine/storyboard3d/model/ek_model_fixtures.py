"""Writes the model import fixtures into the folder given as argument:
skinned.glb and skinned.gltf + skinned.bin (one skinned mesh with bones
"point_12" and "point_12a", one unskinned mesh used by two nodes with
the morph targets "avatar_smile" and "blink", one
animation), and strip.obj (21846 triangles, one more than fits 16-bit
indices)."""
import json
import os
import struct
import sys


def pad(data, fill):
    return data + fill * (-len(data) % 4)


def model():
    blob = b""
    views = []
    accessors = []

    def add(data, component, kind, count, **extra):
        nonlocal blob
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
        blob = pad(blob + data, b"\0")
        accessors.append(dict({"bufferView": len(views) - 1, "componentType": component,
                               "type": kind, "count": count}, **extra))
        return len(accessors) - 1

    positions = [0, 0, 0, 1, 0, 0, 0, 1, 0]
    position = add(struct.pack("<9f", *positions), 5126, "VEC3", 3,
                   min=[0, 0, 0], max=[1, 1, 0])
    indices = add(struct.pack("<3H", 0, 1, 2), 5123, "SCALAR", 3)
    joints = add(struct.pack("<12H", 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0), 5123, "VEC4", 3)
    weights = add(struct.pack("<12f", .5, .5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0), 5126, "VEC4", 3)
    identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    bind = add(struct.pack("<32f", *(identity * 2)), 5126, "MAT4", 2)
    times = add(struct.pack("<2f", 0, 1), 5126, "SCALAR", 2, min=[0], max=[1])
    moves3 = add(struct.pack("<9f", 0, 0, 1, 0, 0, 1, 0, 0, 1), 5126, "VEC3", 3,
                 min=[0, 0, 1], max=[0, 0, 1])
    moves = add(struct.pack("<6f", 0, 0, 0, 0, 1, 0), 5126, "VEC3", 2)
    document = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "root", "children": [1, 2, 3, 4, 5]},
            {"name": "skinned", "mesh": 0, "skin": 0},
            {"name": "copyA", "mesh": 1, "translation": [2, 0, 0]},
            {"name": "copyB", "mesh": 1, "scale": [2, 2, 2]},
            {"name": "point_12"},
            {"name": "point_12a", "translation": [0, 1, 0]},
        ],
        "meshes": [
            {"primitives": [{"attributes": {"POSITION": position, "JOINTS_0": joints,
                                            "WEIGHTS_0": weights}, "indices": indices}]},
            {"primitives": [{"attributes": {"POSITION": position}, "indices": indices,
                             "targets": [{"POSITION": moves3}, {"POSITION": moves3}]}],
             "weights": [0, 0], "extras": {"targetNames": ["avatar_smile", "blink"]}},
        ],
        "skins": [{"joints": [4, 5], "inverseBindMatrices": bind}],
        "animations": [{"name": "move", "samplers": [
            {"input": times, "output": moves, "interpolation": "LINEAR"}],
            "channels": [{"sampler": 0, "target": {"node": 4, "path": "translation"}}]}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    return document, blob


def glb(document, blob):
    text = pad(json.dumps(document).encode(), b" ")
    body = struct.pack("<II", len(text), 0x4E4F534A) + text
    body += struct.pack("<II", len(blob), 0x004E4942) + blob
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def write_gltf(folder, document, blob):
    document = json.loads(json.dumps(document))
    document["buffers"][0]["uri"] = "skinned.bin"
    with open(os.path.join(folder, "skinned.gltf"), "w") as out:
        json.dump(document, out)
    with open(os.path.join(folder, "skinned.bin"), "wb") as out:
        out.write(blob)


def strip(triangles):
    quads = (triangles + 1) // 2
    lines = []
    for i in range(quads + 1):
        lines.append("v %d 0 0\nv %d 1 0\n" % (i, i))
    for t in range(triangles):
        q = t // 2
        a, b, c, d = 2 * q + 1, 2 * q + 2, 2 * q + 3, 2 * q + 4
        lines.append("f %d %d %d\n" % ((a, c, b) if t % 2 == 0 else (b, c, d)))
    return "".join(lines).encode()


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    document, blob = model()
    with open(os.path.join(folder, "skinned.glb"), "wb") as out:
        out.write(glb(document, blob))
    write_gltf(folder, document, blob)
    with open(os.path.join(folder, "strip.obj"), "wb") as out:
        out.write(strip(21846))


if __name__ == "__main__":
    main()
