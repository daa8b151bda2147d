#!/usr/bin/env python3
"""3D layers drawn by a CPU rasteriser in numpy and compared with the GPU's
picture.

    ek_storyboard3d_layer_reference.py FOLDER

FOLDER holds "case.txt" and the binary files it names. The scene is given
the way a user describes it, not the way the drawing code packs it: meshes in
model space with their model matrix, the camera's view and projection,
material colours, lights in world space and the layer texture as a picture
(top row first; texture coordinate v grows upwards). Lines of case.txt:

    size W H
    depthTest 0|1
    background FILE            optional: what the target held (GPU rows)
    picture FILE               the GPU's result, W x H RGBA8, first row at the bottom
    view m00 m10 ... (16 floats, column-major)
    projection ...
    draw                       starts a sub-object, then its lines:
      mesh POSITIONS NORMALS UVS INDICES INDEXBYTES
      model ...
      shading none|standard
      faces F                  1 front, 2 back, 3 both
      material dR dG dB sR sG sB aR aG aB eR eG eB glossiness opacity
      texture FILE W H linear|nearest     (absent: white)
      light point X Y Z R G B Q L C       world position, colour, attenuation
      light directional X Y Z R G B       world direction the light travels

Drawing follows the usual rules: perspective-correct interpolation at pixel
centres, back then front faces of each sub-object (front faces wind
counter-clockwise on screen unless the model mirrors), a less-or-equal depth test cleared to 1 when
asked, premultiplied "over" blending. Lambert diffuse and Phong specular in
eye space; with no light the light colour is black and only the emitted
colour shows.

Prints "max M compared N covered C": the largest 8-bit difference over the N
pixels farther than one pixel from every projected outline edge (an edge of
only one drawn triangle of a pass), and how many of those a triangle covers.
"""
import os
import sys

import numpy as np


def mat4(values):
    return np.array(values, np.float64).reshape(4, 4).T


def normalize(v):
    length = np.linalg.norm(v, axis=-1, keepdims=True)
    return v / np.maximum(length, 1e-12)


def sample(picture, uv, nearest):
    """A picture (top row first) at rows of (u, v) with v up; clamp to edge."""
    height, width = picture.shape[:2]
    x = uv[:, 0] * width - 0.5
    y = (1.0 - uv[:, 1]) * height - 0.5

    def texel(ix, iy):
        return picture[np.clip(iy, 0, height - 1).astype(int),
                       np.clip(ix, 0, width - 1).astype(int)]

    if nearest:
        return texel(np.floor(x + 0.5), np.floor(y + 0.5))
    x0, y0 = np.floor(x), np.floor(y)
    fx, fy = (x - x0)[:, None], (y - y0)[:, None]
    return (texel(x0, y0) * (1 - fx) * (1 - fy) + texel(x0 + 1, y0) * fx * (1 - fy) +
            texel(x0, y0 + 1) * (1 - fx) * fy + texel(x0 + 1, y0 + 1) * fx * fy)


class Draw:
    def __init__(self):
        self.faces = 1
        self.shading = 'none'
        self.material = [1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 20, 1]
        self.texture = None
        self.nearest = False
        self.lights = []
        self.model = np.eye(4)


def signed_area(corners):
    a, b, c = corners
    area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    return 0.0 if abs(area) < 1e-9 else area


def outline_edges(triangles):
    """Edges of only one of the triangles: where the picture may jump. An edge
    two triangles share is crossed by smoothly interpolated values."""
    count = {}
    for triangle in triangles:
        for i, j in ((0, 1), (1, 2), (2, 0)):
            edge = tuple(sorted((triangle[i], triangle[j])))
            count[edge] = count.get(edge, 0) + 1
    return {edge for edge, uses in count.items() if uses == 1}


def read_case(folder):
    case = {'draws': [], 'depthTest': False, 'background': None}
    draw = None
    for words in (line.split() for line in open(os.path.join(folder, 'case.txt'))):
        if not words:
            continue
        key, rest = words[0], words[1:]
        if key == 'size':
            case['size'] = int(rest[0]), int(rest[1])
        elif key == 'depthTest':
            case['depthTest'] = rest[0] == '1'
        elif key in ('background', 'picture'):
            case[key] = os.path.join(folder, rest[0])
        elif key in ('view', 'projection'):
            case[key] = mat4([float(v) for v in rest])
        elif key == 'draw':
            draw = Draw()
            case['draws'].append(draw)
        elif key == 'mesh':
            files = [os.path.join(folder, name) for name in rest[:4]]
            rows = np.fromfile(files[0], '<f4').reshape(-1, 3).astype(np.float64)
            draw.positions = rows
            draw.normals = np.fromfile(files[1], '<f4').reshape(-1, 3).astype(np.float64)
            draw.uvs = np.fromfile(files[2], '<f4').reshape(-1, 2).astype(np.float64)
            index_type = '<u4' if rest[4] == '4' else '<u2'
            draw.indices = np.fromfile(files[3], index_type).astype(int).reshape(-1, 3)
        elif key == 'model':
            draw.model = mat4([float(v) for v in rest])
        elif key == 'shading':
            draw.shading = rest[0]
        elif key == 'faces':
            draw.faces = int(rest[0])
        elif key == 'material':
            draw.material = [float(v) for v in rest]
        elif key == 'texture':
            width, height = int(rest[1]), int(rest[2])
            texels = np.fromfile(os.path.join(folder, rest[0]), np.uint8)
            draw.texture = texels.reshape(height, width, 4) / 255.0
            draw.nearest = rest[3] == 'nearest'
        elif key == 'light':
            draw.lights.append((rest[0], [float(v) for v in rest[1:]]))
    return case


def shade(draw, view, texel, eye_position, eye_normal):
    """Premultiplied colour of lit pixels."""
    m = draw.material
    diffuse, specular, ambient, emitted = (np.array(m[i:i + 3]) for i in (0, 3, 6, 9))
    glossiness, opacity = m[12], m[13]
    alpha = np.maximum(texel[:, 3:4], 0.001)
    base = texel[:, :3] / alpha
    if draw.shading == 'none':
        color = texel * np.array([*diffuse, 1.0]) * opacity
        return color
    light_sum = np.tile(emitted, (len(texel), 1))
    glint_sum = np.zeros_like(light_sum)
    N = normalize(eye_normal)
    to_eye = normalize(-eye_position)
    for kind, values in draw.lights:
        if kind == 'point':
            position = (view @ np.array([*values[0:3], 1.0]))[:3]
            color = np.array(values[3:6])
            q, l, c = values[6:9]
            offset = eye_position - position
            d = np.linalg.norm(offset, axis=1, keepdims=True)
            travel = offset / d
            dimming = 1.0 / (q * d * d + l * d + c)
        else:
            travel = np.tile(normalize((view[:3, :3] @ np.array(values[0:3]))[None])[0],
                             (len(N), 1))
            color = np.array(values[3:6])
            dimming = np.ones((len(N), 1))
        lambert = np.maximum(np.sum(N * -travel, axis=1, keepdims=True), 0)
        light_sum += diffuse * color * lambert * dimming + ambient * color
        mirrored = normalize(travel - 2 * np.sum(N * travel, axis=1, keepdims=True) * N)
        phong = np.maximum(np.sum(mirrored * to_eye, axis=1, keepdims=True), 0)
        glint_sum += specular * color * phong ** glossiness * dimming
    rgb = base * light_sum + glint_sum
    return np.concatenate([rgb * alpha, alpha], axis=1) * opacity


def main():
    folder = sys.argv[1]
    case = read_case(folder)
    width, height = case['size']
    view, projection = case['view'], case['projection']
    color = np.zeros((height, width, 4))
    if case['background']:
        color = np.fromfile(case['background'], np.uint8).reshape(height, width, 4) / 255.0
    depth = np.ones((height, width))
    covered = np.zeros((height, width), bool)
    near_edge = np.zeros((height, width), bool)
    py, px = np.mgrid[0:height, 0:width] + 0.5
    for draw in case['draws']:
        model_view = view @ draw.model
        homogeneous = np.concatenate([draw.positions, np.ones((len(draw.positions), 1))], axis=1)
        eye = (homogeneous @ model_view.T)[:, :3]
        normal_matrix = np.linalg.inv(model_view[:3, :3]).T
        clip = np.concatenate([eye, np.ones((len(eye), 1))], axis=1) @ projection.T
        window = np.stack([(clip[:, 0] / clip[:, 3] + 1) * width / 2,
                           (clip[:, 1] / clip[:, 3] + 1) * height / 2,
                           (clip[:, 2] / clip[:, 3] + 1) / 2], axis=1)
        # A mirroring model turns the winding of its front faces over.
        mirror = -1 if np.linalg.det(model_view[:3, :3]) < 0 else 1
        passes = [(sign, facing * mirror) for sign, facing, bit in ((-1.0, -1, 2), (1.0, 1, 1))
                  if draw.faces & bit]
        for sign, facing in passes:
            drawn = [t for t in draw.indices if np.sign(signed_area(window[t])) == facing]
            outline = outline_edges(drawn)
            for triangle in drawn:
                a, b, c = window[triangle]
                area = signed_area(window[triangle])
                x0 = max(int(np.floor(min(a[0], b[0], c[0]))) - 2, 0)
                x1 = min(int(np.ceil(max(a[0], b[0], c[0]))) + 2, width)
                y0 = max(int(np.floor(min(a[1], b[1], c[1]))) - 2, 0)
                y1 = min(int(np.ceil(max(a[1], b[1], c[1]))) + 2, height)
                if x0 >= x1 or y0 >= y1:
                    continue
                X, Y = px[y0:y1, x0:x1], py[y0:y1, x0:x1]
                for i, j in ((0, 1), (1, 2), (2, 0)):
                    if tuple(sorted((triangle[i], triangle[j]))) not in outline:
                        continue
                    p, q = window[triangle[i]], window[triangle[j]]
                    d = q[:2] - p[:2]
                    t = np.clip(((X - p[0]) * d[0] + (Y - p[1]) * d[1]) / max(d @ d, 1e-12), 0, 1)
                    near_edge[y0:y1, x0:x1] |= np.hypot(X - p[0] - t * d[0],
                                                        Y - p[1] - t * d[1]) <= 1.0
                w0 = ((b[0] - X) * (c[1] - Y) - (b[1] - Y) * (c[0] - X)) / area
                w1 = ((c[0] - X) * (a[1] - Y) - (c[1] - Y) * (a[0] - X)) / area
                w2 = 1 - w0 - w1
                inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
                z = w0 * a[2] + w1 * b[2] + w2 * c[2]
                if case['depthTest']:
                    inside &= z <= depth[y0:y1, x0:x1]
                if not inside.any():
                    continue
                weights = np.stack([w0[inside], w1[inside], w2[inside]], axis=1) / \
                    clip[triangle, 3]
                weights /= weights.sum(axis=1, keepdims=True)
                uv = weights @ draw.uvs[triangle]
                texel = np.ones((len(uv), 4)) if draw.texture is None else \
                    sample(draw.texture, uv, draw.nearest)
                eye_position = weights @ eye[triangle]
                eye_normal = (weights @ (draw.normals[triangle] * sign)) @ normal_matrix.T
                source = shade(draw, view, texel, eye_position, eye_normal)
                region = color[y0:y1, x0:x1]
                region[inside] = np.clip(source, 0, 1) + region[inside] * (1 - np.clip(source[:, 3:], 0, 1))
                if case['depthTest']:
                    depth[y0:y1, x0:x1][inside] = z[inside]
                covered[y0:y1, x0:x1] |= inside
    picture = np.fromfile(case['picture'], np.uint8).reshape(height, width, 4)
    compared = ~near_edge
    expected = np.round(np.clip(color, 0, 1) * 255)
    difference = np.abs(picture.astype(np.float64) - expected)[compared]
    np.save(os.path.join(folder, 'expected.npy'), expected)
    print('max %d compared %d covered %d' % (difference.max() if difference.size else 0,
                                             compared.sum(), (compared & covered).sum()))


if __name__ == '__main__':
    main()
