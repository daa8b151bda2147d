#!/usr/bin/env python3
"""One draw of a 3D shading program computed in numpy and compared with the
GPU's picture.

    ek_storyboard3d_program_reference.py FOLDER

FOLDER holds the draw as the test made it: "case.txt" ("kind K size S", then
"texture BINDING WIDTH HEIGHT" lines), the vertex buffers "slotN.bin", the
16-bit triangle-list indices "indices.bin", the uniform blocks
"blockBINDING.bin" (std140 bytes), the textures "textureBINDING.rgba" (RGBA8,
first row at v = 0) and the GPU's picture "picture.rgba" (S x S RGBA8, first
row at the bottom). Buffers and blocks are read at the byte layouts the
programs document, independently of the code that wrote them.

Runs each vertex through the kind's vertex stage, rasterises the triangles
(pixel centres, perspective-correct varyings), shades every covered pixel and
prints "max M compared N covered C": the largest difference of an 8-bit
channel over the N pixels farther than one pixel from every triangle edge, and
how many of those the triangles cover.
"""
import os
import sys

import numpy as np

NO_SHADING, BICUBIC_NO_SHADING, BONE_NO_SHADING, STANDARD, ADVANCED, BICUBIC_STANDARD, \
    BONE_STANDARD, BONE_ADVANCED = range(8)
BICUBIC = (BICUBIC_NO_SHADING, BICUBIC_STANDARD)
BONES = (BONE_NO_SHADING, BONE_STANDARD, BONE_ADVANCED)
LIT = (STANDARD, BICUBIC_STANDARD, BONE_STANDARD)
ADVANCED_KINDS = (ADVANCED, BONE_ADVANCED)
POINTS = ['upperLeftEndPt', 'upperLeftBwdCtlPt', 'upperLeftFwdCtlPt', 'lowerLeftEndPt',
          'lowerLeftBwdCtlPt', 'lowerLeftFwdCtlPt', 'lowerRightEndPt', 'lowerRightBwdCtlPt',
          'lowerRightFwdCtlPt', 'upperRightEndPt', 'upperRightBwdCtlPt', 'upperRightFwdCtlPt']


class Block:
    """Typed reads of std140 bytes at given offsets."""

    def __init__(self, path):
        self.data = open(path, 'rb').read()

    def floats(self, offset, count):
        return np.frombuffer(self.data, '<f4', count, offset).astype(np.float64)

    def float(self, offset):
        return self.floats(offset, 1)[0]

    def int(self, offset):
        return int(np.frombuffer(self.data, '<i4', 1, offset)[0])

    def vec3(self, offset):
        return self.floats(offset, 3)

    def vec3_array(self, offset, count):
        return [self.vec3(offset + 16 * i) for i in range(count)]

    def mat3(self, offset):
        return np.stack([self.vec3(offset + 16 * c) for c in range(3)], axis=1)

    def mat4(self, offset):
        return self.floats(offset, 16).reshape(4, 4).T


def slot(folder, index, stride):
    data = np.fromfile(os.path.join(folder, 'slot%d.bin' % index), np.uint8)
    return data.reshape(-1, stride)


def floats_of(rows, offset, count):
    return rows[:, offset:offset + 4 * count].copy().view('<f4').astype(np.float64)


def place(matrix, uv):
    """(M x (u, v, 1)).xy for rows of uv."""
    full = np.concatenate([uv, np.ones((len(uv), 1))], axis=1)
    return (full @ matrix.T)[:, :2]


def normalize(v):
    return v / np.linalg.norm(v, axis=-1, keepdims=True)


def bezier(p0, p1, p2, p3, x):
    y = 1.0 - x
    return p0 * y ** 3 + p1 * 3 * y * y * x + p2 * 3 * y * x * x + p3 * x ** 3


def bezier_slope(p0, p1, p2, p3, x):
    return ((3 * (p3 - p0) + 9 * (p1 - p2)) * x + 6 * (p0 + p2) - 12 * p1) * x + 3 * (p1 - p0)


def bicubic(points, st):
    """Positions and normals of the patch at rows of surface parameters."""
    s, t = st[:, :1], st[:, 1:2]
    p = points
    left = bezier(p['lowerLeftEndPt'], p['lowerLeftBwdCtlPt'], p['upperLeftFwdCtlPt'],
                  p['upperLeftEndPt'], t)
    right = bezier(p['lowerRightEndPt'], p['lowerRightFwdCtlPt'], p['upperRightBwdCtlPt'],
                   p['upperRightEndPt'], t)
    left_c = left + (p['lowerLeftFwdCtlPt'] - p['lowerLeftEndPt']) * (1 - t) + \
        (p['upperLeftBwdCtlPt'] - p['upperLeftEndPt']) * t
    right_c = right + (p['lowerRightBwdCtlPt'] - p['lowerRightEndPt']) * (1 - t) + \
        (p['upperRightFwdCtlPt'] - p['upperRightEndPt']) * t
    position = bezier(left, left_c, right_c, right, s)
    along_s = bezier_slope(left, left_c, right_c, right, s)
    bottom = bezier(p['lowerLeftEndPt'], p['lowerLeftFwdCtlPt'], p['lowerRightBwdCtlPt'],
                    p['lowerRightEndPt'], s)
    top = bezier(p['upperLeftEndPt'], p['upperLeftBwdCtlPt'], p['upperRightFwdCtlPt'],
                 p['upperRightEndPt'], s)
    bottom_c = bottom + (p['lowerLeftBwdCtlPt'] - p['lowerLeftEndPt']) * (1 - s) + \
        (p['lowerRightFwdCtlPt'] - p['lowerRightEndPt']) * s
    top_c = top + (p['upperLeftFwdCtlPt'] - p['upperLeftEndPt']) * (1 - s) + \
        (p['upperRightBwdCtlPt'] - p['upperRightEndPt']) * s
    along_t = bezier_slope(bottom, bottom_c, top_c, top, t)
    return position, np.cross(along_s, along_t)


def skin_matrices(folder, slot_index, block):
    rows = slot(folder, slot_index, 48)
    indices = rows[:, :16].copy().view('<u2').astype(int)
    weights = floats_of(rows, 16, 8)
    bones = [block.mat4(64 * i) for i in range(256)]
    skins = []
    for index, weight in zip(indices, weights):
        used = 8 if weight[4] > 0 else 4
        skins.append(sum(bones[index[k]] * weight[k] for k in range(used)))
    return np.array(skins)


def transform(matrices, vectors, w):
    """Rows of (M_i x (v_i, w)).xyz for one matrix or one per row."""
    full = np.concatenate([vectors, np.full((len(vectors), 1), w)], axis=1)
    if matrices.ndim == 2:
        return (full @ matrices.T)[:, :3]
    return np.einsum('nij,nj->ni', matrices, full)[:, :3]


def vertex_stage(folder, kind, blocks):
    """Clip positions and the varyings of every vertex."""
    vert = blocks[0]
    varyings = {}
    if kind in BICUBIC:
        st = floats_of(slot(folder, 0, 8), 0, 2)
        base = 224 if kind == BICUBIC_STANDARD else 112
        points = {name: vert.vec3(base + 16 * i) for i, name in enumerate(POINTS)}
        position, normal = bicubic(points, st)
        uv = st
    else:
        position_rows = slot(folder, 0, 24)
        position = floats_of(position_rows, 0, 3)
        normal = floats_of(position_rows, 12, 3)
        uv = floats_of(slot(folder, 1, 8), 0, 2)
    tangent = floats_of(slot(folder, 2, 12), 0, 3) if kind in ADVANCED_KINDS else None
    if kind in BONES:
        skins = skin_matrices(folder, 3 if kind == BONE_ADVANCED else 2,
                              blocks[{BONE_NO_SHADING: 3, BONE_STANDARD: 2}.get(kind, 3)])
        position = transform(skins, position, 1.0)
        normal = transform(skins, normal, 0.0)
        if tangent is not None:
            tangent = transform(skins, tangent, 0.0)
    if kind in (NO_SHADING, BICUBIC_NO_SHADING, BONE_NO_SHADING):
        varyings['texCoord'] = place(vert.mat3(64), uv)
        clip = np.concatenate([position, np.ones((len(position), 1))], axis=1) @ vert.mat4(0).T
        return clip, varyings
    model_view, normal_matrix, projection = vert.mat4(0), vert.mat3(64), vert.mat4(112)
    eye = transform(model_view, position, 1.0)
    varyings['eyePosition'] = eye
    varyings['eyeNormalVec'] = normalize((normal * blocks[1].float(0)) @ normal_matrix.T)
    if kind in ADVANCED_KINDS:
        varyings['texCoord'] = uv
        has_normal_map = blocks[2].int(0) == 1
        varyings['eyeTangentVec'] = normalize(tangent @ normal_matrix.T) if has_normal_map \
            else np.zeros_like(eye)
    else:
        varyings['texCoord'] = place(vert.mat3(176), uv)
    clip = np.concatenate([eye, np.ones((len(eye), 1))], axis=1) @ projection.T
    return clip, varyings


def sample(texture, uv):
    """Bilinear filtering with clamp to edge; texel centres at (i + 0.5) / size."""
    height, width = texture.shape[:2]
    x = uv[:, 0] * width - 0.5
    y = uv[:, 1] * height - 0.5
    x0, y0 = np.floor(x), np.floor(y)
    fx, fy = (x - x0)[:, None], (y - y0)[:, None]

    def texel(ix, iy):
        return texture[np.clip(iy, 0, height - 1).astype(int), np.clip(ix, 0, width - 1).astype(int)]

    filtered = (texel(x0, y0) * (1 - fx) * (1 - fy) + texel(x0 + 1, y0) * fx * (1 - fy) +
                texel(x0, y0 + 1) * (1 - fx) * fy + texel(x0 + 1, y0 + 1) * fx * fy)
    return filtered


class Lighting:
    """Member offsets of the lit fragment blocks."""
    STANDARD = dict(emitted=0, diffuse=16, specular=32, ambient=48, glossiness=60, opacity=64,
                    gain=68, count=72, type=80, color=96, pos=144, dir=192, att=240,
                    hasReflection=288, reflectionMat=304, inverseNormal=352, reflectivity=400)
    ADVANCED = dict(texMat=0, opacity=48, gain=52, count=56, type=64, color=80, pos=128, dir=176,
                    att=224, emitted=272, diffuse=288, specular=304, ambient=320, glossiness=332,
                    hasReflection=336, reflectionMat=352, inverseNormal=400, reflectivity=448,
                    hasSpecularMap=452, specularMat=464, normalMat=512)


def shade(block, offsets, texel, N, P, interpolated_normal, specular_scale, reflection):
    o = offsets
    alpha = np.maximum(texel[:, 3:4], 0.001)
    base = texel[:, :3] / alpha * block.float(o['gain'])
    light = np.tile(block.vec3(o['emitted']), (len(texel), 1))
    specular = np.zeros_like(light)
    count = block.int(o['count'])
    types = [block.int(o['type'] + 4 * i) for i in range(3)]
    for i in range(3):
        if i > 0 and count <= i:
            continue
        color = block.vec3(o['color'] + 16 * i)
        if types[i] == 0:
            to_point = np.tile(block.vec3(o['dir'] + 16 * i), (len(P), 1))
            dimming = np.ones((len(P), 1))
        else:
            offset = P - block.vec3(o['pos'] + 16 * i)
            d = np.linalg.norm(offset, axis=1, keepdims=True)
            to_point = offset / d
            a = block.vec3(o['att'] + 16 * i)
            dimming = 1.0 / (d * d * a[0] + d * a[1] + a[2])
        facing = np.maximum(np.sum(N * -to_point, axis=1, keepdims=True), 0)
        light += block.vec3(o['diffuse']) * color * facing * dimming + block.vec3(o['ambient']) * color
        mirrored = to_point - 2 * np.sum(N * to_point, axis=1, keepdims=True) * N
        glint = np.maximum(np.sum(normalize(mirrored) * normalize(-P), axis=1, keepdims=True), 0)
        specular += block.vec3(o['specular']) * color * glint ** block.float(o['glossiness']) * \
            dimming * specular_scale
    c = base * light + specular
    if block.int(o['hasReflection']) == 1:
        r = P - 2 * np.sum(interpolated_normal * P, axis=1, keepdims=True) * interpolated_normal
        w = normalize(r @ block.mat3(o['inverseNormal']).T)
        u = 1 - np.mod(np.arctan2(w[:, 0], w[:, 2]) / 6.2831855 + 1, 1)
        v = np.arcsin(np.clip(w[:, 1], -1, 1)) / 3.1415927 + 0.5
        uv = place(block.mat3(o['reflectionMat']), np.stack([u, v], axis=1))
        c += sample(reflection, uv)[:, :3] * block.float(o['reflectivity'])
    return np.concatenate([c * alpha, alpha], axis=1) * block.float(o['opacity'])


def fragment_stage(kind, blocks, textures, v):
    if kind in (NO_SHADING, BICUBIC_NO_SHADING, BONE_NO_SHADING):
        frag = blocks[1]
        color = sample(textures[2], v['texCoord']) * frag.floats(0, 4)
        return np.concatenate([color[:, :3] * frag.float(16), color[:, 3:]], axis=1)
    N = normalize(v['eyeNormalVec'])
    interpolated = N
    if kind in LIT:
        return shade(blocks[3], Lighting.STANDARD, sample(textures[4], v['texCoord']), N,
                     v['eyePosition'], interpolated, 1.0, textures.get(5))
    frag = blocks[4]
    o = Lighting.ADVANCED
    if blocks[2].int(0) == 1:
        T = normalize(v['eyeTangentVec'])
        mapped = 2 * sample(textures[7], place(frag.mat3(o['normalMat']), v['texCoord']))[:, :3] - 1
        B = np.cross(N, T)
        N = normalize(T * mapped[:, :1] + B * mapped[:, 1:2] + N * mapped[:, 2:3])
    scale = 1.0
    if frag.int(o['hasSpecularMap']) == 1:
        scale = sample(textures[8], place(frag.mat3(o['specularMat']), v['texCoord']))[:, :1]
    texel = sample(textures[5], place(frag.mat3(o['texMat']), v['texCoord']))
    return shade(frag, o, texel, N, v['eyePosition'], interpolated, scale, textures.get(6))


def segment_distance(px, py, a, b):
    d = b - a
    length2 = max(d @ d, 1e-12)
    t = np.clip(((px - a[0]) * d[0] + (py - a[1]) * d[1]) / length2, 0, 1)
    return np.hypot(px - (a[0] + t * d[0]), py - (a[1] + t * d[1]))


def main():
    folder = sys.argv[1]
    lines = [line.split() for line in open(os.path.join(folder, 'case.txt'))]
    kind, size = int(lines[0][1]), int(lines[0][3])
    textures = {}
    for _, binding, width, height in lines[1:]:
        texels = np.fromfile(os.path.join(folder, 'texture%s.rgba' % binding), np.uint8)
        textures[int(binding)] = texels.reshape(int(height), int(width), 4) / 255.0
    blocks = {}
    for name in os.listdir(folder):
        if name.startswith('block'):
            blocks[int(name[5:-4])] = Block(os.path.join(folder, name))
    indices = np.fromfile(os.path.join(folder, 'indices.bin'), '<u2').reshape(-1, 3)
    picture = np.fromfile(os.path.join(folder, 'picture.rgba'), np.uint8).reshape(size, size, 4)

    clip, varyings = vertex_stage(folder, kind, blocks)
    window = np.stack([(clip[:, 0] / clip[:, 3] + 1) * size / 2,
                       (clip[:, 1] / clip[:, 3] + 1) * size / 2], axis=1)
    py, px = np.mgrid[0:size, 0:size] + 0.5
    expected = np.zeros((size, size, 4))
    covered = np.zeros((size, size), bool)
    near_edge = np.zeros((size, size), bool)
    for triangle in indices:
        a, b, c = window[triangle]
        area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        if abs(area) < 1e-9:
            continue
        w0 = ((b[0] - px) * (c[1] - py) - (b[1] - py) * (c[0] - px)) / area
        w1 = ((c[0] - px) * (a[1] - py) - (c[1] - py) * (a[0] - px)) / area
        w2 = 1 - w0 - w1
        for p, q in ((a, b), (b, c), (c, a)):
            near_edge |= segment_distance(px, py, p, q) <= 1.0
        inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
        if not inside.any():
            continue
        covered |= inside
        inverse_w = 1.0 / clip[triangle, 3]
        weights = np.stack([w0[inside], w1[inside], w2[inside]], axis=1) * inverse_w
        weights /= weights.sum(axis=1, keepdims=True)
        interpolated = {name: weights @ values[triangle] for name, values in varyings.items()}
        expected[inside] = fragment_stage(kind, blocks, textures, interpolated)
    compared = ~near_edge
    reference = np.round(np.clip(expected, 0, 1) * 255)
    difference = np.abs(picture.astype(np.float64) - reference)[compared]
    print('max %d compared %d covered %d' % (difference.max() if difference.size else 0,
                                             compared.sum(), (compared & covered).sum()))


if __name__ == '__main__':
    main()
