#!/usr/bin/env python3
"""Reference of the human mask effect, in numpy.

    EkHumanMaskReference.py SCENE OUTPUT_JSON OUTPUT_MASK FACE_TOOLS SHAPE_MASK

SCENE is a JSON object: "width" and "height" of the frame in pixels, "fov"
(vertical field of view in degrees), "regionType", "maskFactor", "faces" (a
list of {"x", "y", "z"}: where the reference head sits in camera space, y
up, the camera looking along -z, and "yaw" in degrees; "mouthOpen", the
amount of the mouth_open variation) and "sets" ([with the 106-point set,
with the 134-point set]). FACE_TOOLS and SHAPE_MASK are the folders of
ek_reference_face.py and of the shape mask's reference.

OUTPUT_JSON receives "sets": for each landmark set the faces, each with
"points2D" (pixels, y down), "points3D" (model space, y up) and "model" (16
floats, row by row); and "entries": for each entry of the region type the
regions the effect must build, each with "shape", "points", "ellipse" ([cx,
cy, a, b, angle in degrees]) and "transform" ([anchorX, anchorY, scaleX,
scaleY, rotation, tx, ty]). OUTPUT_MASK receives two float32 planes of
height x width, top row first: the mask and where it may be compared.

The 134-point set is made from the same head: each eye, eyebrow and lip
edge of the 106 points resampled along its outline into the finer set's
numbering.
"""
import json
import math
import sys

import numpy as np

ref = None
shape_mask = None


def load_modules(face_tools, shape_mask_folder):
    global ref, shape_mask
    for folder in (face_tools, shape_mask_folder):
        if folder not in sys.path:
            sys.path.insert(0, folder)
    import ek_reference_face
    import EkShapeMaskReference
    ref, shape_mask = ek_reference_face, EkShapeMaskReference

CONTOURS = {
    # id: (scaleX, scaleY, [(set, points)] or a special kind)
    0: (0.95, 0.95, [(0, [33, 34, 35, 36, 37, 67]), (1, [44, 45, 46, 47, 48, 49, 50, 56])]),
    1: (0.95, 0.95, [(0, [38, 39, 40, 41, 42, 68]), (1, [63, 62, 61, 60, 59, 58, 57, 69])]),
    2: (1.5, 1.8, [(0, [52, 53, 72, 54, 55, 56, 73, 57]),
                   (1, list(range(0, 11)) + list(range(21, 10, -1)))]),
    3: (1.5, 1.8, [(0, [58, 59, 75, 60, 61, 62, 76, 63]),
                   (1, list(range(22, 33)) + list(range(43, 32, -1)))]),
    4: (1.0, 1.0, [(1, list(range(0, 9)) + list(range(20, 10, -1))),
                   (0, [52, 53, 72, 54, 55, 56, 73, 57])]),
    5: (1.0, 1.0, [(1, list(range(22, 31)) + list(range(42, 32, -1))),
                   (0, [58, 59, 75, 60, 61, 62, 76, 63])]),
    6: (1.1, 1.1, [(1, list(range(70, 87)) + list(range(133, 118, -1))),
                   (0, list(range(84, 97)))]),
    7: (1.0, 1.0, [(1, list(range(87, 104)) + list(range(118, 103, -1))),
                   (0, list(range(96, 104)))]),
    8: (0.98, 1.4, "outline"),
    9: (1.0, 1.0, ("offset", [(52, -0.05, -0.1), (55, 0, -0.1), (55, 0, -0.22), (56, 0, -0.27),
                              (57, 0, -0.27), (52, -0.05, -0.22)])),
    10: (1.0, 1.0, ("offset", [(61, 0.05, -0.1), (58, 0, -0.1), (58, 0, -0.22), (63, 0, -0.27),
                               (62, 0, -0.27), (61, 0.05, -0.22)])),
    11: (1.0, 1.0, ("ellipse", 46, -0.32, -0.05, 0.36, 0.13, 60.0)),
    12: (1.0, 1.0, ("ellipse", 46, 0.32, -0.05, 0.36, 0.13, -60.0)),
    13: (1.0, 1.0, [(0, [43, 78, 80, 82, 47, 48, 49, 50, 51, 83, 81, 79])]),
}

REGION_TYPES = {
    0: (True, [([8], True, 50.0), ([0, 1, 2, 3, 6], False, 150.0)]),
    1: (False, [([0, 1], False, 150.0)]),
    2: (False, [([2, 3], False, 150.0)]),
    3: (False, [([4, 5], False, 100.0)]),
    4: (False, [([6], False, 150.0)]),
    5: (False, [([7], False, 150.0)]),
    6: (False, [([], False, 0.0)]),
    7: (False, [([9, 10], False, 150.0)]),
    8: (True, [([11, 12], True, 100.0), ([13], False, 100.0)]),
}


def resample(points, count, closed=False, interior=False):
    """`count` points evenly spaced along a polyline (its ends excluded when
    interior)."""
    pts = np.asarray(points, dtype=np.float64)
    if closed:
        pts = np.vstack([pts, pts[:1]])
    lengths = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(pts, axis=0), axis=1))])
    if interior:
        at = np.linspace(0, lengths[-1], count + 2)[1:-1]
    elif closed:
        at = np.linspace(0, lengths[-1], count + 1)[:-1]
    else:
        at = np.linspace(0, lengths[-1], count)
    return np.stack([np.interp(at, lengths, pts[:, axis]) for axis in range(3)], axis=1)


def fine_set(face):
    """The 134-point set of a 106-point head (model space)."""
    out = np.zeros((134, 3))
    for first, upper, lower in ((0, [52, 53, 72, 54, 55], [52, 57, 73, 56, 55]),
                                (22, [58, 59, 75, 60, 61], [58, 63, 76, 62, 61])):
        out[first:first + 11] = resample(face[upper], 11)
        out[first + 11:first + 22] = resample(face[lower], 11, interior=True)
    for indices, brow in ((list(range(44, 51)) + [56], [33, 34, 35, 36, 37, 67, 66, 65, 64]),
                          ([63, 62, 61, 60, 59, 58, 57, 69], [42, 41, 40, 39, 38, 68, 69, 70, 71])):
        out[indices] = resample(face[brow], 8, closed=True)
    out[70:87] = resample(face[[84, 85, 86, 87, 88, 89, 90]], 17)
    out[119:134] = resample(face[[84, 95, 94, 93, 92, 91, 90]], 15, interior=True)
    out[87:104] = resample(face[[96, 97, 98, 99, 100]], 17)
    out[104:119] = resample(face[[96, 103, 102, 101, 100]], 15, interior=True)
    # Points the mask does not use sit at the face's centre.
    used = np.zeros(134, dtype=bool)
    used[list(range(0, 50)) + [56, 57, 58, 59, 60, 61, 62, 63, 69] + list(range(70, 134))] = True
    out[~used] = face[46]
    return out


def perspective(fov, aspect, near=0.1, far=100000.0):
    f = 1.0 / math.tan(math.radians(fov) / 2)
    return np.array([[f / aspect, 0, 0, 0], [0, f, 0, 0],
                     [0, 0, (far + near) / (near - far), 2 * far * near / (near - far)],
                     [0, 0, -1, 0]])


def model_matrix(face):
    yaw = math.radians(face.get("yaw", 0.0))
    m = np.eye(4)
    m[:3, :3] = [[math.cos(yaw), 0, math.sin(yaw)], [0, 1, 0], [-math.sin(yaw), 0, math.cos(yaw)]]
    m[:3, 3] = [face["x"], face["y"], face["z"]]
    return m


def mapped(matrix, p):
    v = matrix @ np.append(p, 1.0)
    return v[:3] / v[3]


def to_pixels(ndc, w, h):
    return np.array([(ndc[0] + 1) / 2 * w, (1 - ndc[1]) / 2 * h])


def ndc_of(points2d, w, h):
    p = np.asarray(points2d, dtype=np.float64).reshape(-1, 2)
    return np.stack([p[:, 0] / w * 2 - 1, 1 - p[:, 1] / h * 2], axis=1)


def polygon_region(vertices, sx, sy):
    v = np.asarray(vertices, dtype=np.float64)
    unit = abs(sx - 1) <= 1e-5 and abs(sy - 1) <= 1e-5
    anchor = [0.0, 0.0] if unit else v.mean(axis=0).tolist()
    scale = [1.0, 1.0] if unit else [sx, sy]
    return {"shape": 0, "points": v.reshape(-1).tolist(), "ellipse": [0, 0, 0, 0, 0],
            "transform": anchor + scale + [0.0, 0.0, 0.0]}


def conic_ellipse(points):
    """Centre, semi-axes and angle (radians) of the conic through the points."""
    p = np.asarray(points)
    x, y = p[:, 0], p[:, 1]
    design = np.stack([x * x, x * y, y * y, x, y, np.ones_like(x)], axis=1)
    a, b, c, d, e, f = np.linalg.svd(design)[2][-1]
    q = np.array([[a, b / 2], [b / 2, c]])
    centre = np.linalg.solve(2 * q, [-d, -e])
    k = -(f + d * centre[0] / 2 + e * centre[1] / 2)
    values, vectors = np.linalg.eigh(q / k)
    axes = 1 / np.sqrt(values)
    return centre, axes, math.atan2(vectors[1, 0], vectors[0, 0])


def face_scale(points3d, set_index):
    if set_index == 0:
        return np.linalg.norm(points3d[77] - points3d[74])
    return np.linalg.norm((points3d[32] + points3d[33]) / 2 - (points3d[10] + points3d[11]) / 2)


def mouth_open(points3d, set_index):
    i = (102, 98, 84, 90) if set_index == 0 else (95, 111, 70, 86)
    gap = np.linalg.norm(points3d[i[0]] - points3d[i[1]])
    width = np.linalg.norm(points3d[i[2]] - points3d[i[3]])
    return min(gap / width, 1.0) >= 0.1


def contour_regions(cid, sets, w, h, projection):
    sx, sy, spec = CONTOURS[cid]
    regions = []
    if spec == "outline":
        for face in sets[0]:
            p = ndc_of(face["points2D"], w, h)
            eyes = (p[55] + p[58]) / 2
            top = 2 * eyes - p[87]
            verts = [p[k] for k in range(33)]
            t = np.arange(12)[:, None] / 12.0

            def bezier(a, b, c, d):
                return ((1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t * t * c +
                        t ** 3 * d)
            verts += list(bezier(p[32], p[32], np.array([p[32][0], top[1]]), top))
            verts += list(bezier(top, np.array([p[0][0], top[1]]), p[0], p[0]))
            verts.append(p[0])
            regions.append(polygon_region(verts, sx, sy))
        return regions
    if isinstance(spec, tuple):
        for face in sets[0]:
            p3 = np.asarray(face["points3D"]).reshape(-1, 3)
            mvp = projection @ np.asarray(face["model"]).reshape(4, 4)
            s = face_scale(p3, 0)
            if spec[0] == "offset":
                verts = [mapped(mvp, p3[i] + s * np.array([dx, dy, 0.0]))[:2]
                         for i, dx, dy in spec[1]]
                regions.append(polygon_region(verts, sx, sy))
                continue
            _, centre_index, dx, dy, axis_a, axis_b, angle = spec
            c = p3[centre_index] + s * np.array([dx, dy, 0.0])
            r = math.radians(angle)
            rim = []
            for k in range(6):
                u = math.radians(60 * k)
                local = np.array([s * axis_a * math.cos(u), s * axis_b * math.sin(u)])
                rim.append(mapped(mvp, c + [local[0] * math.cos(r) - local[1] * math.sin(r),
                                            local[0] * math.sin(r) + local[1] * math.cos(r),
                                            0.0])[:2])
            centre, axes, turn = conic_ellipse(rim)
            regions.append({"shape": 2, "points": [],
                            "ellipse": [centre[0], centre[1], axes[0], axes[1],
                                        math.degrees(turn)],
                            "transform": [centre[0], centre[1], sx, sy, 0.0, 0.0, 0.0]})
        return regions
    for set_index, indices in spec:
        if not sets[set_index]:
            continue
        for face in sets[set_index]:
            p3 = np.asarray(face["points3D"]).reshape(-1, 3)
            if cid == 7 and not mouth_open(p3, set_index):
                continue
            p = ndc_of(face["points2D"], w, h)
            regions.append(polygon_region([p[i] for i in indices], sx, sy))
        return regions
    return regions


def main():
    load_modules(sys.argv[4], sys.argv[5])
    scene = json.loads(sys.argv[1])
    w, h, fov = scene["width"], scene["height"], scene["fov"]
    projection = perspective(fov, w / h)
    sets = [[], []]
    for face in scene["faces"]:
        head = ref.shaped_face({"mouth_open": face.get("mouthOpen", 0.0)})
        model = model_matrix(face)
        for set_index, points in ((0, head), (1, fine_set(head))):
            if not scene["sets"][set_index]:
                continue
            pixels = [to_pixels(mapped(projection @ model, p), w, h) for p in points]
            sets[set_index].append({"points2D": np.reshape(pixels, -1).tolist(),
                                    "points3D": np.reshape(points, -1).tolist(),
                                    "model": model.reshape(-1).tolist()})
    invert, entries = REGION_TYPES[scene["regionType"]]
    masks, valid, out_entries = [], np.ones((h, w), dtype=bool), []
    for contours, inverse, feather in entries:
        regions = [r for cid in contours for r in contour_regions(cid, sets, w, h, projection)]
        out_entries.append(regions)
        mask, ok = shape_mask.render({"width": w, "height": h, "feather": feather,
                                      "inner": scene["maskFactor"], "compensation": True,
                                      "timeline": False, "proxy": [1, 1], "regions": regions})
        # The shape mask draws nothing at all for no regions, inverted or not.
        masks.append(1 - mask if inverse and regions else mask)
        valid &= ok
    mask = masks[0]
    if len(masks) == 2:
        mask = np.maximum(masks[0], masks[1])
        mask = 1 - mask if invert else mask
    with open(sys.argv[2], "w") as out:
        json.dump({"sets": sets, "entries": out_entries}, out)
    with open(sys.argv[3], "wb") as out:
        out.write(mask.astype(np.float32).tobytes())
        out.write(valid.astype(np.float32).tobytes())


if __name__ == "__main__":
    main()
