"""Writes big.gltf + big.bin into the folder given as argument: one skinned
mesh of 10000 vertices (a 100 x 100 grid, normals and texture coordinates,
four influences each) under a chain of 20 joints, with one textured
material."""
import json
import math
import os
import struct
import sys

SIDE = 100
JOINTS = 20


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    blob = bytearray()
    views, accessors = [], []

    def add(fmt, values, component, kind, count, **extra):
        views.append({"buffer": 0, "byteOffset": len(blob),
                      "byteLength": struct.calcsize("<" + fmt * len(values))})
        blob.extend(struct.pack("<" + fmt * len(values), *values))
        blob.extend(b"\0" * (-len(blob) % 4))
        accessors.append(dict({"bufferView": len(views) - 1, "componentType": component,
                               "type": kind, "count": count}, **extra))
        return len(accessors) - 1

    positions, normals, uvs, joints, weights, indices = [], [], [], [], [], []
    for y in range(SIDE):
        for x in range(SIDE):
            s, t = x / (SIDE - 1), y / (SIDE - 1)
            positions += [s, t, 0.1 * math.sin(6 * s)]
            normals += [0, 0, 1]
            uvs += [s, t]
            first = min(int(s * JOINTS), JOINTS - 4)
            joints += [first, first + 1, first + 2, first + 3]
            weights += [0.4, 0.3, 0.2, 0.1]
    for y in range(SIDE - 1):
        for x in range(SIDE - 1):
            a = y * SIDE + x
            indices += [a, a + 1, a + SIDE, a + SIDE, a + 1, a + SIDE + 1]
    count = SIDE * SIDE
    attributes = {
        "POSITION": add("f", positions, 5126, "VEC3", count, min=[0, 0, -0.1], max=[1, 1, 0.1]),
        "NORMAL": add("f", normals, 5126, "VEC3", count),
        "TEXCOORD_0": add("f", uvs, 5126, "VEC2", count),
        "JOINTS_0": add("H", joints, 5123, "VEC4", count),
        "WEIGHTS_0": add("f", weights, 5126, "VEC4", count),
    }
    index = add("I", indices, 5125, "SCALAR", len(indices))
    binds = []
    for j in range(JOINTS):
        binds += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -j / JOINTS, 0, 0, 1]
    bind = add("f", binds, 5126, "MAT4", JOINTS)
    nodes = [{"name": "root", "children": [1, 2]}, {"name": "body", "mesh": 0, "skin": 0}]
    for j in range(JOINTS):
        node = {"name": "joint%d" % j, "translation": [1 / JOINTS if j else 0, 0, 0],
                "rotation": [0, 0, math.sin(0.01 * j), math.cos(0.01 * j)]}
        if j + 1 < JOINTS:
            node["children"] = [3 + j]
        nodes.append(node)
    document = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": nodes,
        "meshes": [{"primitives": [{"attributes": attributes, "indices": index,
                                    "material": 0}]}],
        "materials": [{"name": "skin", "pbrMetallicRoughness": {
            "baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}],
        "images": [{"uri": "skin.png"}],
        "skins": [{"joints": list(range(2, 2 + JOINTS)), "inverseBindMatrices": bind}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob), "uri": "big.bin"}],
    }
    with open(os.path.join(folder, "big.gltf"), "w") as out:
        json.dump(document, out)
    with open(os.path.join(folder, "big.bin"), "wb") as out:
        out.write(blob)


if __name__ == "__main__":
    main()
