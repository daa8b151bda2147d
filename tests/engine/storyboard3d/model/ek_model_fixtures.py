"""Writes the model fixtures into the folder given as argument:
skinned.glb and skinned.gltf + skinned.bin (one skinned mesh with bones
"point_12" and "point_12a", one unskinned mesh used by two nodes with
the morph targets "avatar_smile" and "blink", one
animation), strip.obj (21846 triangles, one more than fits 16-bit
indices), materials.obj with materials.mtl (textures written with
backslashes, a root path, a clamped texture, a height map), ten.gltf +
ten.bin (a mesh whose vertices have ten influences each, over three weight
sets, under ten turned, moved and scaled joints), animated.gltf (two
animations of one node), pivot.fbx (a node with a rotation pivot), slide.fbx
(an animation at 30 ticks a second),
orphan_bone.gltf (a joint outside the scene's tree) and chain.gltf /
chain_gravity.gltf with their ".physics.json" (a dangling chain and a fork
under a body). With the second argument "rig" it writes only rig.gltf for
the update benchmark."""
import json
import math
import os
import struct
import sys


def pad(data, fill):
    return data + fill * (-len(data) % 4)


class Buffer:
    """The binary buffer of a glTF document with its views and accessors."""

    def __init__(self):
        self.blob = b""
        self.views = []
        self.accessors = []

    def add(self, data, component, kind, count, **extra):
        self.views.append({"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)})
        self.blob = pad(self.blob + data, b"\0")
        self.accessors.append(dict({"bufferView": len(self.views) - 1,
                                    "componentType": component, "type": kind,
                                    "count": count}, **extra))
        return len(self.accessors) - 1

    def floats(self, values, kind, count, **extra):
        return self.add(struct.pack("<%df" % len(values), *values), 5126, kind, count, **extra)

    def document(self, body):
        body.update({"asset": {"version": "2.0"}, "scene": 0, "accessors": self.accessors,
                     "bufferViews": self.views, "buffers": [{"byteLength": len(self.blob)}]})
        return body


def triangle(buffer):
    """One triangle mesh (no node needs more for its transforms to be read)."""
    position = buffer.floats([0, 0, 0, 1, 0, 0, 0, 1, 0], "VEC3", 3, min=[0, 0, 0], max=[1, 1, 0])
    indices = buffer.add(struct.pack("<3H", 0, 1, 2), 5123, "SCALAR", 3)
    return {"primitives": [{"attributes": {"POSITION": position}, "indices": indices}]}


def model():
    buffer = Buffer()
    add = buffer.add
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
    document = buffer.document({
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
    })
    return document, buffer.blob


def glb(document, blob):
    text = pad(json.dumps(document).encode(), b" ")
    body = struct.pack("<II", len(text), 0x4E4F534A) + text
    body += struct.pack("<II", len(blob), 0x004E4942) + blob
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def write_gltf(folder, name, document, blob):
    document = json.loads(json.dumps(document))
    document["buffers"][0]["uri"] = name + ".bin"
    with open(os.path.join(folder, name + ".gltf"), "w") as out:
        json.dump(document, out)
    with open(os.path.join(folder, name + ".bin"), "wb") as out:
        out.write(blob)


def animated():
    """Node "mover" (at rest at 0, 0, 0): "walk" moves it from x 1 at 0 s to
    x 3 at 1 s; "wave" turns it about z from 0 to 90 degrees over 1 s."""
    buffer = Buffer()
    mesh = triangle(buffer)
    times = buffer.floats([0, 1], "SCALAR", 2, min=[0], max=[1])
    moves = buffer.floats([1, 0, 0, 3, 0, 0], "VEC3", 2)
    half = 0.7071068
    turns = buffer.floats([0, 0, 0, 1, 0, 0, half, half], "VEC4", 2)

    def animation(name, output, path):
        return {"name": name, "samplers": [{"input": times, "output": output,
                                            "interpolation": "LINEAR"}],
                "channels": [{"sampler": 0, "target": {"node": 1, "path": path}}]}

    return buffer.document({
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "root", "children": [1], "mesh": 0},
                  {"name": "mover", "children": [2]},
                  {"name": "child", "translation": [0, 1, 0]}],
        "meshes": [mesh],
        "animations": [animation("walk", moves, "translation"),
                       animation("wave", turns, "rotation")],
    }), buffer.blob


def fbx(objects, connections, settings=""):
    """An ASCII FBX file of the objects and connections given, with one
    triangle geometry (object 100) to connect."""
    return ("; FBX 7.4.0 project file\n"
            "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n" +
            settings +
            "Objects:  {\n"
            "\tGeometry: 100, \"Geometry::tri\", \"Mesh\" {\n"
            "\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n\t\t}\n"
            "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n"
            "\t\tGeometryVersion: 124\n\t}\n" +
            objects + "}\nConnections:  {\n" + connections + "}\n")


def fbx_model(number, name, kind, properties=""):
    return ("\tModel: %d, \"Model::%s\", \"%s\" {\n\t\tVersion: 232\n"
            "\t\tProperties70:  {\n%s\t\t}\n\t}\n" % (number, name, kind, properties))


def fbx_translation(x, y, z):
    return "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",%g,%g,%g\n" % (x, y, z)


def pivot_fbx():
    """"arm" at 2, 0, 0 with the rotation pivot 0, 1, 0 (the FBX importer
    splits it into "arm_$AssimpFbx$_Translation", "..._RotationPivot" and
    "..._RotationPivotInverse" above "arm"), holding "leg" at 0, 0, 5 (no
    pivots) with "tip" at 0, 1, 0."""
    pivot = "\t\t\tP: \"RotationPivot\", \"Vector3D\", \"Vector\", \"\",0,1,0\n"
    return fbx(fbx_model(200, "arm", "Mesh", pivot + fbx_translation(2, 0, 0)) +
               fbx_model(300, "leg", "Null", fbx_translation(0, 0, 5)) +
               fbx_model(400, "tip", "Null", fbx_translation(0, 1, 0)),
               "\tC: \"OO\",200,0\n\tC: \"OO\",100,200\n"
               "\tC: \"OO\",300,200\n\tC: \"OO\",400,300\n")


def slide_fbx():
    """"mover" slides along x from 0 at tick 0 to 90 at tick 90 in the
    animation "slide": 30 ticks a second (time mode 6), LINEAR keys."""
    second = 46186158000  # FBX time units
    curve = ("\tAnimationStack: 500, \"AnimStack::slide\", \"\" {\n\t}\n"
             "\tAnimationLayer: 600, \"AnimLayer::base\", \"\" {\n\t}\n"
             "\tAnimationCurveNode: 700, \"AnimCurveNode::T\", \"\" {\n"
             "\t\tProperties70:  {\n" +
             "".join("\t\t\tP: \"d|%s\", \"Number\", \"\", \"A\",0\n" % axis
                     for axis in "XYZ") +
             "\t\t}\n\t}\n"
             "\tAnimationCurve: 800, \"AnimCurve::\", \"\" {\n"
             "\t\tDefault: 0\n\t\tKeyVer: 4009\n"
             "\t\tKeyTime: *2 {\n\t\t\ta: 0,%d\n\t\t}\n"
             "\t\tKeyValueFloat: *2 {\n\t\t\ta: 0,90\n\t\t}\n"
             "\t\tKeyAttrFlags: *1 {\n\t\t\ta: 264\n\t\t}\n"
             "\t\tKeyAttrDataFloat: *4 {\n\t\t\ta: 0,0,0,0\n\t\t}\n"
             "\t\tKeyAttrRefCount: *1 {\n\t\t\ta: 2\n\t\t}\n\t}\n" % (3 * second))
    settings = ("GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n"
                "\t\tP: \"TimeMode\", \"enum\", \"\", \"\",6\n\t}\n}\n")
    return fbx(fbx_model(200, "mover", "Mesh") + curve,
               "\tC: \"OO\",200,0\n\tC: \"OO\",100,200\n\tC: \"OO\",600,500\n"
               "\tC: \"OO\",700,600\n\tC: \"OP\",700,200, \"Lcl Translation\"\n"
               "\tC: \"OP\",800,700, \"d|X\"\n", settings)


def orphan_bone():
    """A skin whose second joint is not part of the scene's node tree."""
    buffer = Buffer()
    mesh = triangle(buffer)
    attributes = mesh["primitives"][0]["attributes"]
    attributes["JOINTS_0"] = buffer.add(struct.pack("<12H", 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0),
                                        5123, "VEC4", 3)
    attributes["WEIGHTS_0"] = buffer.floats([.5, .5, 0, 0] * 3, "VEC4", 3)
    identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    bind = buffer.floats(identity * 2, "MAT4", 2)
    return buffer.document({
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "root", "children": [1], "mesh": 0, "skin": 0},
                  {"name": "bone"},
                  {"name": "stray"}],
        "meshes": [mesh],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": bind}],
    }), buffer.blob


def chain():
    """"body" (with a mesh) holds "hair0" -> "hair1" -> "hair2", hanging down
    one unit per joint, and "fork" with the two children "forkL" and "forkR"."""
    buffer = Buffer()
    down = [0, -1, 0]
    return buffer.document({
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "body", "children": [1, 4], "mesh": 0},
                  {"name": "hair0", "children": [2], "translation": [0, -1, 0]},
                  {"name": "hair1", "children": [3], "translation": down},
                  {"name": "hair2", "translation": down},
                  {"name": "fork", "children": [5, 6], "translation": [2, -1, 0]},
                  {"name": "forkL", "translation": [-1, -1, 0]},
                  {"name": "forkR", "translation": [1, -1, 0]}],
        "meshes": [triangle(buffer)],
    }), buffer.blob


def chain_physics(gravity):
    """The hair chain with a stiffness curve falling linearly from 1 at the
    root to 0 at the tip, and the fork; damping and inert out of range."""
    linear_down = "(0,1)(0,1)(0,1)(1,0)(1,0)(1,0)"
    return {"bonePhysicsArray": [
        {"refObjectName": "body", "rootName": "hair0", "damping": 1.5, "inert": -0.5,
         "elasticity": 0.5, "stiffness": 0.1, "stiffnessCurve": linear_down,
         "gravity": gravity},
        {"refObjectName": "body", "rootName": "fork", "damping": 0.5, "inert": 0,
         "elasticity": 0, "stiffness": 0},
        {"refObjectName": "", "rootName": "hair0"},
    ]}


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


def rig(bones=20, side=100):
    """A side x side vertex sheet 20 units tall skinned to a chain of bones
    "b0".."b19" one unit apart, each vertex to the two bones around its
    height; "sway" swings "b0" sideways and turns the first half of the chain
    (31 LINEAR keys over 1 s); the second half hangs in a physics chain."""
    buffer = Buffer()
    positions, joints, weights, indices = [], [], [], []
    for row in range(side):
        height = row * (bones - 1) / (side - 1)
        low = min(int(height), bones - 2)
        share = height - low
        for col in range(side):
            positions += [col / (side - 1) - 0.5, height, 0]
            joints += [low, low + 1, 0, 0]
            weights += [1 - share, share, 0, 0]
    for row in range(side - 1):
        for col in range(side - 1):
            a = row * side + col
            indices += [a, a + 1, a + side, a + 1, a + side + 1, a + side]
    count = side * side
    attributes = {
        "POSITION": buffer.floats(positions, "VEC3", count, min=[-0.5, 0, 0],
                                  max=[0.5, bones - 1, 0]),
        "JOINTS_0": buffer.add(struct.pack("<%dH" % len(joints), *joints), 5123, "VEC4", count),
        "WEIGHTS_0": buffer.floats(weights, "VEC4", count),
    }
    index = buffer.add(struct.pack("<%dH" % len(indices), *indices), 5123, "SCALAR",
                       len(indices))
    bind = []
    for i in range(bones):
        bind += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -i, 0, 1]
    keys = 31
    times = buffer.floats([k / 30 for k in range(keys)], "SCALAR", keys, min=[0], max=[1])
    swing = [math.sin(2 * math.pi * k / 30) for k in range(keys)]
    sways = buffer.floats(sum(([0.5 * s, 0, 0] for s in swing), []), "VEC3", keys)
    turns = buffer.floats(sum(([0, 0, math.sin(0.1 * s), math.cos(0.1 * s)] for s in swing),
                              []), "VEC4", keys)
    nodes = [{"name": "rig", "mesh": 0, "skin": 0, "children": [1]}]
    for i in range(bones):
        node = {"name": "b%d" % i, "translation": [0, 0 if i == 0 else 1, 0]}
        if i + 1 < bones:
            node["children"] = [i + 2]
        nodes.append(node)
    channels = [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]
    channels += [{"sampler": 1, "target": {"node": 1 + i, "path": "rotation"}}
                 for i in range(bones // 2)]
    document = buffer.document({
        "scenes": [{"nodes": [0]}],
        "nodes": nodes,
        "meshes": [{"primitives": [{"attributes": attributes, "indices": index}]}],
        "skins": [{"joints": list(range(1, bones + 1)),
                   "inverseBindMatrices": buffer.floats(bind, "MAT4", bones)}],
        "animations": [{"name": "sway", "channels": channels, "samplers": [
            {"input": times, "output": sways, "interpolation": "LINEAR"},
            {"input": times, "output": turns, "interpolation": "LINEAR"}]}],
    })
    physics = {"bonePhysicsArray": [{"refObjectName": "b0", "rootName": "b%d" % (bones // 2),
                                     "gravity": "0,-0.01,0"}]}
    return document, buffer.blob, physics


MATERIALS_MTL = """newmtl skin
Kd 0.5 0.25 0.125
d 0.5
map_Kd -clamp on tex\\skin.png
map_bump bumps.png
map_Ks /abs/spec.CAF
newmtl plain
Kd 1 0 0
newmtl normals
norm nrm.png
bump hgt.png
"""

MATERIALS_OBJ = """mtllib materials.mtl
v 0 0 0
v 1 0 0
v 0 1 0
v 1 1 0
vt 0 0
vt 1 0
vt 0 1
vt 1 1
vn 0 0 1
usemtl skin
f 1/1/1 2/2/1 3/3/1
usemtl plain
f 2/2/1 4/4/1 3/3/1
usemtl normals
f 1/1/1 4/4/1 3/3/1
"""

JOINTS = 10
INFLUENCES = 10


def joint_node(j):
    """A joint's local transform: each turned, moved and scaled its own way."""
    angle = 0.3 + 0.17 * j
    axis = [(j % 3) == 0, (j % 3) == 1, (j % 3) == 2]
    half = angle / 2
    rotation = [math.sin(half) * a for a in axis] + [math.cos(half)]
    return {"name": "joint%d" % j, "rotation": rotation,
            "translation": [0.1 * j, -0.05 * j, 0.02 * (j % 4)],
            "scale": [1 + 0.05 * j, 1 - 0.03 * j, 1 + 0.02 * (j % 5)]}


def ten_influence_weights(v):
    """Vertex v's (joint, weight) influences: all ten joints, uneven weights
    that sum to more than 1, so the eight kept are renormalised."""
    return [((v + k) % JOINTS, 0.05 + 0.01 * ((v * 7 + k * 3) % 11)) for k in range(INFLUENCES)]


def ten_influence_model():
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

    vertices = 12
    positions, normals, uvs = [], [], []
    for v in range(vertices):
        positions += [0.2 * v, 0.1 * (v % 3) + 0.05 * v * v % 0.7, 0.03 * v]
        n = [0.1 * (v % 2), 0.2, 1.0]
        length = math.sqrt(sum(c * c for c in n))
        normals += [c / length for c in n]
        uvs += [0.08 * v, 1 - 0.05 * v]
    position = add(struct.pack("<%df" % len(positions), *positions), 5126, "VEC3", vertices,
                   min=[min(positions[i::3]) for i in range(3)],
                   max=[max(positions[i::3]) for i in range(3)])
    normal = add(struct.pack("<%df" % len(normals), *normals), 5126, "VEC3", vertices)
    uv = add(struct.pack("<%df" % len(uvs), *uvs), 5126, "VEC2", vertices)
    indices = add(struct.pack("<%dH" % vertices, *range(vertices)), 5123, "SCALAR", vertices)
    attributes = {"POSITION": position, "NORMAL": normal, "TEXCOORD_0": uv}
    for group in range(3):
        joints, weights = [], []
        for v in range(vertices):
            influences = ten_influence_weights(v)[4 * group:4 * group + 4]
            influences += [(0, 0.0)] * (4 - len(influences))
            joints += [j for j, _ in influences]
            weights += [w for _, w in influences]
        attributes["JOINTS_%d" % group] = add(struct.pack("<%dH" % len(joints), *joints), 5123,
                                              "VEC4", vertices)
        attributes["WEIGHTS_%d" % group] = add(struct.pack("<%df" % len(weights), *weights),
                                               5126, "VEC4", vertices)
    binds = []
    for j in range(JOINTS):
        # Column-major inverse bind matrices: a shift and a small scale.
        binds += [1 + 0.01 * j, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 - 0.02 * j, 0,
                  -0.05 * j, 0.02 * j, 0.1, 1]
    bind = add(struct.pack("<%df" % len(binds), *binds), 5126, "MAT4", JOINTS)
    nodes = [{"name": "root", "children": [1, 2]}, {"name": "body", "mesh": 0, "skin": 0}]
    # Joints form a chain under the root: joint j's parent is joint j - 1.
    for j in range(JOINTS):
        node = joint_node(j)
        if j + 1 < JOINTS:
            node["children"] = [3 + j]
        nodes.append(node)
    document = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": nodes,
        "meshes": [{"primitives": [{"attributes": attributes, "indices": indices}]}],
        "skins": [{"joints": list(range(2, 2 + JOINTS)), "inverseBindMatrices": bind}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    return document, blob


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    if sys.argv[2:] == ["rig"]:
        document, blob, physics = rig()
        write_gltf(folder, "rig", document, blob)
        with open(os.path.join(folder, "rig.gltf.physics.json"), "w") as out:
            json.dump(physics, out)
        return
    document, blob = model()
    with open(os.path.join(folder, "skinned.glb"), "wb") as out:
        out.write(glb(document, blob))
    write_gltf(folder, "skinned", document, blob)
    with open(os.path.join(folder, "strip.obj"), "wb") as out:
        out.write(strip(21846))
    with open(os.path.join(folder, "materials.mtl"), "w") as out:
        out.write(MATERIALS_MTL)
    with open(os.path.join(folder, "materials.obj"), "w") as out:
        out.write(MATERIALS_OBJ)
    write_gltf(folder, "ten", *ten_influence_model())
    for name, make in (("pivot.fbx", pivot_fbx), ("slide.fbx", slide_fbx)):
        with open(os.path.join(folder, name), "w") as out:
            out.write(make())
    for name, make in (("animated", animated), ("orphan_bone", orphan_bone), ("chain", chain)):
        write_gltf(folder, name, *make())
    document, blob = chain()
    write_gltf(folder, "chain_gravity", document, blob)
    for name, gravity in (("chain", ""), ("chain_gravity", "0,-1,0")):
        with open(os.path.join(folder, name + ".gltf.physics.json"), "w") as out:
            json.dump(chain_physics(gravity), out)


if __name__ == "__main__":
    main()
