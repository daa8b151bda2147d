#!/usr/bin/env python3
"""Writes the rigged test avatar of the custom avatar tests as glTF:

    ek_avatar_fixture.py FOLDER

FOLDER receives avatar.gltf and avatar.bin. The node tree is
"body" > "neck" > "head" > "eye_L", "eye_R": "body" holds a grey torso
quad below the neck, "head" a red marker quad 160 units above the neck
joint, so that a turn of the neck moves the marker sideways, and each eye
node a small white quad with the morph targets "avatar_eye_left_close" and
"avatar_eye_right_close" that squash it shut. The tests turn it into FBX
with assimp's exporter, as avatars are shipped."""
import json
import os
import struct
import sys


class Buffer:
    def __init__(self):
        self.blob = b""
        self.views = []
        self.accessors = []

    def add(self, data, component, kind, count, **extra):
        self.views.append({"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)})
        self.blob += data + b"\0" * (-len(data) % 4)
        self.accessors.append(dict({"bufferView": len(self.views) - 1, "componentType": component,
                                    "type": kind, "count": count}, **extra))
        return len(self.accessors) - 1

    def positions(self, points):
        flat = [v for p in points for v in p]
        return self.add(struct.pack("<%df" % len(flat), *flat), 5126, "VEC3", len(points),
                        min=[min(p[i] for p in points) for i in range(3)],
                        max=[max(p[i] for p in points) for i in range(3)])


def quad(buffer, cx, cy, w, h):
    """Two triangles facing +z centred on (cx, cy)."""
    points = [(cx - w / 2, cy - h / 2, 0), (cx + w / 2, cy - h / 2, 0),
              (cx + w / 2, cy + h / 2, 0), (cx - w / 2, cy + h / 2, 0)]
    indices = buffer.add(struct.pack("<6H", 0, 1, 2, 0, 2, 3), 5123, "SCALAR", 6)
    return buffer.positions(points), indices, points


def mesh(buffer, name, cx, cy, w, h, material, targets=()):
    position, indices, points = quad(buffer, cx, cy, w, h)
    primitive = {"attributes": {"POSITION": position}, "indices": indices, "material": material}
    made = {"name": name, "primitives": [primitive]}
    if targets:
        # Each target closes the quad to a line through its middle.
        moves = [(0, (cy - p[1]) * 0.95, 0) for p in points]
        primitive["targets"] = [{"POSITION": buffer.positions(moves)} for _ in targets]
        made["weights"] = [0.0] * len(targets)
        made["extras"] = {"targetNames": list(targets)}
    return made


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    buffer = Buffer()
    materials = [{"name": name, "pbrMetallicRoughness": {"baseColorFactor": color,
                                                          "metallicFactor": 0.0}}
                 for name, color in (("avatar_skin_torso", [0.5, 0.5, 0.5, 1]),
                                     ("marker", [1, 0, 0, 1]),
                                     ("avatar_eye_white", [1, 1, 1, 1]))]
    closing = ("avatar_eye_left_close", "avatar_eye_right_close")
    meshes = [mesh(buffer, "torso", 0, -120, 240, 200, 0),
              mesh(buffer, "marker", 0, 160, 80, 80, 1),
              mesh(buffer, "eyeL", 0, 0, 30, 20, 2, closing),
              mesh(buffer, "eyeR", 0, 0, 30, 20, 2, closing)]
    nodes = [{"name": "body", "mesh": 0, "children": [1]},
             {"name": "neck", "translation": [0, -20, 0], "children": [2]},
             {"name": "head", "mesh": 1, "children": [3, 4]},
             {"name": "eye_L", "mesh": 2, "translation": [-40, 100, 1]},
             {"name": "eye_R", "mesh": 3, "translation": [40, 100, 1]}]
    document = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
                "nodes": nodes, "meshes": meshes, "materials": materials,
                "accessors": buffer.accessors, "bufferViews": buffer.views,
                "buffers": [{"byteLength": len(buffer.blob), "uri": "avatar.bin"}]}
    with open(os.path.join(folder, "avatar.bin"), "wb") as out:
        out.write(buffer.blob)
    with open(os.path.join(folder, "avatar.gltf"), "w") as out:
        json.dump(document, out, indent=1)


if __name__ == "__main__":
    main()
