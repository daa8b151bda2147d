"""Host skinning reference: from a glTF skin (argument 1) and the engine's
dump of one skinned mesh (argument 2: per vertex 18 float32, the imported
position, normal and tangent, then the host-blended ones), recomputes every
vertex with numpy and prints the largest difference.

The rule: joints' global transforms from the node tree's TRS, skin matrix =
global x inverse bind; a vertex keeps its first eight influences in joint
order, renormalised to sum 1; B = w0 S0 + the later weights up to the first
zero; position = (B (p, 1)).xyz, normal and tangent = normalised upper 3 x 3
of B times them."""
import json
import os
import sys

import numpy as np

COMPONENTS = {5123: np.uint16, 5125: np.uint32, 5126: np.float32}
WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def accessor(document, blob, index):
    a = document["accessors"][index]
    view = document["bufferViews"][a["bufferView"]]
    width = WIDTHS[a["type"]]
    data = np.frombuffer(blob, COMPONENTS[a["componentType"]], a["count"] * width,
                         view.get("byteOffset", 0) + a.get("byteOffset", 0))
    return data.reshape(a["count"], width)


def local_matrix(node):
    x, y, z, w = node.get("rotation", [0, 0, 0, 1])
    rotation = np.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
        [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
        [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])
    m = np.identity(4)
    m[:3, :3] = rotation * np.array(node.get("scale", [1, 1, 1]))
    m[:3, 3] = node.get("translation", [0, 0, 0])
    return m


def globals_of(document):
    nodes = document["nodes"]
    result = {}

    def walk(index, parent):
        result[index] = parent @ local_matrix(nodes[index])
        for child in nodes[index].get("children", []):
            walk(child, result[index])

    for root in document["scenes"][document.get("scene", 0)]["nodes"]:
        walk(root, np.identity(4))
    return result


def unit(v):
    length = np.linalg.norm(v)
    return v / length if length > 0 else v * 0


def main():
    gltf = sys.argv[1]
    document = json.load(open(gltf))
    blob = open(os.path.join(os.path.dirname(gltf), document["buffers"][0]["uri"]), "rb").read()
    skin = document["skins"][0]
    binds = accessor(document, blob, skin["inverseBindMatrices"]).reshape(-1, 4, 4)
    global_of = globals_of(document)
    # glTF matrices are column-major: the stored 4 x 4 is the transpose.
    palette = [global_of[joint] @ binds[i].T for i, joint in enumerate(skin["joints"])]
    attributes = document["meshes"][0]["primitives"][0]["attributes"]
    positions = accessor(document, blob, attributes["POSITION"])
    sets = 0
    while "JOINTS_%d" % sets in attributes:
        sets += 1
    joints = np.hstack([accessor(document, blob, attributes["JOINTS_%d" % s]) for s in range(sets)])
    weights = np.hstack([accessor(document, blob, attributes["WEIGHTS_%d" % s])
                         for s in range(sets)]).astype(np.float32)

    dump = np.fromfile(sys.argv[2], np.float32).reshape(-1, 18)
    assert len(dump) == len(positions), (len(dump), len(positions))
    worst = float(np.abs(dump[:, 0:3] - positions).max())
    for v, row in enumerate(dump):
        kept = sorted((int(j), w) for j, w in zip(joints[v], weights[v]) if w != 0)[:8]
        total = np.float32(sum(np.float32(w) for _, w in kept))
        if total > 0 and total != 1:
            kept = [(j, np.float32(w) / total) for j, w in kept]
        blend = kept[0][1] * palette[kept[0][0]]
        for j, w in kept[1:]:
            if w == 0:
                break
            blend = blend + w * palette[j]
        expected = np.concatenate([(blend @ np.append(row[0:3], 1.0))[:3],
                                   unit(blend[:3, :3] @ row[3:6]),
                                   unit(blend[:3, :3] @ row[6:9])])
        worst = max(worst, float(np.abs(expected - row[9:18]).max()))
    print("%.9f" % worst)


if __name__ == "__main__":
    main()
