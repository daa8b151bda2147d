#!/usr/bin/python3
"""A CPU renderer of storyboard frames, to check the GPU drawing against.

Reads a frame description (JSON) holding the output size and format, the
background and input pictures as raw float32 RGBA files (top row first,
premultiplied) and the engine's records of its track draws. Each draw is
rasterised on pixel centres, sampled bilinearly with clamp-to-edge, masked
by its alpha pattern and blended as the storyboard blends: fixed-function
premultiplied blending for modes 0 to 5, the compositor's formulas for the
modes drawn in a separate pass. The result is compared with the engine's
picture away from the quads' edges (within one pixel of a projected edge
the anti-aliased fringe decides), and the verdict printed.

Several frames are checked in one run (numpy's start and the decoding of
the picture files they share are paid once): each verdict line starts with
its frame's file name, followed by ": ok" or ": FAILED".

Usage: ek_storyboard_reference.py frame.json...
"""
import json
import subprocess
import sys

import numpy as np

COMPOSITOR = {
    3: lambda t, b: t + b - t * b,
    5: lambda t, b: t + b - 2.0 * t * b,
    6: np.minimum,
    7: lambda t, b: np.clip(np.where(t <= 0.0, 0.0, 1.0 - (1.0 - b) / np.maximum(t, 1e-6)), 0, 1),
    8: lambda t, b: np.clip(t + b - 1.0, 0.0, 1.0),
    9: np.maximum,
    10: lambda t, b: np.clip(np.where(1.0 - t <= 0.0, 0.0, b / np.maximum(1.0 - t, 1e-6)), 0, 1),
    11: lambda t, b: np.where(b <= 0.5, 2.0 * b * t, 2.0 * b + 2.0 * t - 2.0 * t * b - 1.0),
    12: lambda t, b: np.where(t <= 0.5, b + (2.0 * t - 1.0) * (b - b * b),
                              b + (2.0 * t - 1.0) * (np.sqrt(np.maximum(b, 0.0)) - b)),
    13: lambda t, b: np.where(t <= 0.5, np.minimum(2.0 * t * b, 1.0),
                              2.0 * t + 2.0 * b - 2.0 * t * b - 1.0),
    14: lambda t, b: np.clip(np.where(
        t <= 0.5,
        np.where(2.0 * t <= 0.0, 1.0, 1.0 - (1.0 - b) / np.maximum(2.0 * t, 1e-6)),
        b * np.where(1.0 - t <= 0.0, 1.0, 1.0 / np.maximum(1.0 - t, 1e-6)) / 2.0), 0.0, 1.0),
    15: lambda t, b: np.where(b < 2.0 * t - 1.0, 2.0 * t - 1.0,
                              np.where(b == 2.0 * t - 1.0, np.minimum(2.0 * t, 1.0),
                                       np.where(2.0 * t <= b, 2.0 * t, b))),
    16: lambda t, b: np.clip(b + 2.0 * t - 1.0, 0.0, 1.0),
    17: lambda t, b: np.where(t >= 1.0 - b, 1.0, 0.0),
    18: lambda t, b: np.abs(b - t),
}

# Modes with a branch taken only on an exact equality, which the GPU's
# rounding may or may not reach: the distance from it.
EQUALITY_BRANCHES = {15: lambda t, b: b - (2.0 * t - 1.0)}


def read_raw(path, width, height):
    return np.fromfile(path, dtype=np.float32).reshape(height, width, 4).astype(np.float64)


def read_file_picture(path, width, height):
    """A picture file decoded by ffmpeg at the texture's size, premultiplied."""
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", path, "-frames:v", "1", "-vf",
         "scale=%d:%d:flags=bicubic" % (width, height), "-f", "rawvideo", "-pix_fmt", "rgba",
         "-"], check=True, stdout=subprocess.PIPE).stdout
    pixels = np.frombuffer(raw, dtype=np.uint8).reshape(height, width, 4) / 255.0
    pixels[..., :3] = np.round(pixels[..., :3] * pixels[..., 3:] * 255.0) / 255.0
    return pixels


def sample(picture, u, v):
    """Bilinear, clamp to edge; u, v upright (v = 0 at the top row)."""
    height, width = picture.shape[:2]
    x = u * width - 0.5
    y = v * height - 0.5
    x0 = np.floor(x)
    y0 = np.floor(y)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    xi = [np.clip(x0, 0, width - 1).astype(int), np.clip(x0 + 1, 0, width - 1).astype(int)]
    yi = [np.clip(y0, 0, height - 1).astype(int), np.clip(y0 + 1, 0, height - 1).astype(int)]
    top = picture[yi[0], xi[0]] * (1 - fx) + picture[yi[0], xi[1]] * fx
    bottom = picture[yi[1], xi[0]] * (1 - fx) + picture[yi[1], xi[1]] * fx
    return top * (1 - fy) + bottom * fy


def smoothstep(low, high, x):
    t = np.clip((x - low) / (high - low), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def scene_viewport(width, height, scene_width, scene_height, fit_mode):
    """The output's extent in scene units (left, top, right, bottom, y up)
    for an output of width x height canvas units centred on the origin."""
    out = (-width / 2.0, height / 2.0, width / 2.0, -height / 2.0)
    if fit_mode == 2:
        scene = (-scene_width / 2.0, scene_height / 2.0, scene_width / 2.0, -scene_height / 2.0)
    else:
        ratio = scene_width / scene_height
        cover = fit_mode != 1
        if (width / height >= ratio) == cover:
            w, h = width, width / ratio
        else:
            w, h = height * ratio, height
        scene = (-w / 2.0, h / 2.0, w / 2.0, -h / 2.0)
    sx = lambda x: (x - scene[0]) / (scene[2] - scene[0]) * scene_width - scene_width / 2.0
    sy = lambda y: (y - scene[3]) / (scene[1] - scene[3]) * scene_height - scene_height / 2.0
    return sx(out[0]), sy(out[1]), sx(out[2]), sy(out[3])


def project(draw, viewport, width, height):
    """The rectangle's corners (top-left, bottom-left, top-right,
    bottom-right) through the track's transform into output pixels."""
    left, top, right, bottom = draw["rect"]
    m11, m12, m13, m21, m22, m23, dx, dy, m33 = draw["transform"]
    corners = []
    for x, y in ((left, top), (left, bottom), (right, top), (right, bottom)):
        w = m13 * x + m23 * y + m33
        sx = (m11 * x + m21 * y + dx) / w
        sy = (m12 * x + m22 * y + dy) / w
        px = (sx - viewport[0]) / (viewport[2] - viewport[0]) * width
        py = (viewport[1] - sy) / (viewport[1] - viewport[3]) * height
        corners.append((px, py))
    return corners


def coverage(corners, width, height):
    """Pixel centres inside triangles (0, 1, 2) and (2, 1, 3), with the
    barycentric weights of the four corners."""
    ys, xs = np.mgrid[0:height, 0:width]
    px = xs + 0.5
    py = ys + 0.5
    inside = np.zeros((height, width), dtype=bool)
    weights = np.zeros((height, width, 4))
    for tri in ((0, 1, 2), (2, 1, 3)):
        (ax, ay), (bx, by), (cx, cy) = (corners[i] for i in tri)
        det = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay)
        if abs(det) < 1e-9:
            continue
        wb = ((px - ax) * (cy - ay) - (cx - ax) * (py - ay)) / det
        wc = ((bx - ax) * (py - ay) - (px - ax) * (by - ay)) / det
        wa = 1.0 - wb - wc
        hit = (wa >= 0) & (wb >= 0) & (wc >= 0) & ~inside
        for w, i in ((wa, tri[0]), (wb, tri[1]), (wc, tri[2])):
            weights[..., i] = np.where(hit, w, weights[..., i])
        inside |= hit
    return inside, weights


def near_edges(corners, width, height):
    """Pixels whose centre lies within one pixel of a projected quad edge."""
    ys, xs = np.mgrid[0:height, 0:width]
    p = np.stack([xs + 0.5, ys + 0.5], axis=-1)
    near = np.zeros((height, width), dtype=bool)
    for i, j in ((0, 1), (1, 3), (3, 2), (2, 0)):
        a = np.array(corners[i])
        b = np.array(corners[j])
        ab = b - a
        t = np.clip(((p - a) @ ab) / max(ab @ ab, 1e-12), 0.0, 1.0)
        distance = np.linalg.norm(p - (a + t[..., None] * ab), axis=-1)
        near |= distance <= 1.0
    return near


def coordinates(weights, corners, bottom_up):
    c = np.array(corners)
    uv = weights @ c
    u, v = uv[..., 0], uv[..., 1]
    return u, (1.0 - v) if bottom_up else v


# The whole picture across the quad, upright.
UPRIGHT = [[0.0, 0.0], [0.0, 1.0], [1.0, 0.0], [1.0, 1.0]]


def draw_colour(draw, weights, pictures):
    colour = sample(pictures(draw["sourcePath"], draw["sourceSize"]),
                    *coordinates(weights, UPRIGHT, False))
    if draw["alphaPath"]:
        alpha = sample(pictures(draw["alphaPath"], None),
                       *coordinates(weights, draw["alphaCoordinates"], draw["alphaBottomUp"]))
        colour = colour * alpha[..., :1]
    if draw["maskPath"]:
        m = sample(pictures(draw["maskPath"], None),
                   *coordinates(weights, draw["maskCoordinates"], draw["maskBottomUp"]))[..., 0]
        low, middle, high = draw["edges"]
        colour = colour * (1.0 - smoothstep(low, high, m))[..., None]
        solid, soft = draw["border"]
        border_colour = np.array(draw["borderColor"][:3] + [1.0])
        amount = draw["borderColor"][3] * (1.0 - smoothstep(solid, soft, np.abs(m - middle)))
        colour = colour + (border_colour - colour) * amount[..., None]
    colour = colour * draw["opacity"]
    colour[..., :3] *= draw["rgbGain"]
    return colour


def fixed_blend(index, s, d):
    sa = s[..., 3:]
    out = np.empty_like(d)
    rgb = {
        0: lambda: s[..., :3],
        1: lambda: s[..., :3] + d[..., :3] * (1 - sa),
        2: lambda: s[..., :3] * d[..., :3] + d[..., :3] * (1 - sa),
        3: lambda: d[..., :3] - s[..., :3],
        4: lambda: s[..., :3] + d[..., :3] * (1 - s[..., :3]),
        5: lambda: s[..., :3] + d[..., :3],
        6: lambda: s[..., :3] * (1 - d[..., :3]) + d[..., :3] * (1 - s[..., :3]),
    }[index]()
    out[..., :3] = rgb
    out[..., 3:] = sa if index == 0 else sa + d[..., 3:] * (1 - sa)
    return out


def composite(mode, top, bottom, max_luma):
    """The compositor's program, in single precision as the GPU runs it:
    its modes have thresholds that double precision would cross elsewhere."""
    top = top.astype(np.float32)
    bottom = bottom.astype(np.float32)
    one = np.float32(1.0)
    a = top[..., 3:]
    k = np.where(a > 0, one / np.maximum(a, np.float32(1e-6)), np.float32(0.0))
    kb = np.where(bottom[..., 3:] > 0, one / np.maximum(bottom[..., 3:], np.float32(1e-6)),
                  np.float32(0.0))
    t = (top[..., :3] * k / np.float32(max_luma)).astype(np.float32)
    b = (bottom[..., :3] * kb / np.float32(max_luma)).astype(np.float32)
    c = np.asarray(COMPOSITOR[mode](t, b), dtype=np.float32)
    # Where a hair's breadth of input flips the mode's outcome (the
    # thresholds of the light and mix modes), either side is right.
    outcomes = [c]
    for dt, db in ((1e-5, 0), (-1e-5, 0), (0, 1e-5), (0, -1e-5)):
        outcomes.append(np.asarray(COMPOSITOR[mode](t + np.float32(dt), b + np.float32(db)),
                                   dtype=np.float32))
    undecided = (np.max(outcomes, axis=0) - np.min(outcomes, axis=0)).max(axis=-1) > 1.0 / 255
    if mode in EQUALITY_BRANCHES:
        undecided |= (np.abs(EQUALITY_BRANCHES[mode](t, b)) < 1e-5).any(axis=-1)
    out = np.empty_like(bottom)
    out[..., :3] = bottom[..., :3] + a * (c * max_luma - bottom[..., :3])
    out[..., 3:] = np.where(a > 0, bottom[..., 3:] + a * (1 - bottom[..., 3:]), bottom[..., 3:])
    return out.astype(np.float64), undecided


def store(picture, half_float):
    if half_float:
        return picture.astype(np.float16).astype(np.float64)
    return np.round(np.clip(picture, 0.0, 1.0) * 255.0) / 255.0


def render(frame, file_pictures):
    """file_pictures: decoded picture files by path and size, kept across frames."""
    width, height = frame["width"], frame["height"]
    half = frame["halfFloat"]
    output = store(read_raw(frame["background"], width, height), half)
    inputs = {}

    def pictures(path, size):
        if path in (":1", ":!1"):
            if path not in inputs:
                inputs[path] = store(read_raw(frame["inputs"][path], *frame["inputSize"]), half)
            return inputs[path]
        key = (path, None if size is None else tuple(size))
        if key not in file_pictures:
            if size is None:
                probe = subprocess.run(
                    ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                     "stream=width,height", "-of", "csv=p=0", path],
                    check=True, stdout=subprocess.PIPE, text=True).stdout
                size = [int(n) for n in probe.strip().split(",")[:2]]
            file_pictures[key] = read_file_picture(path, *size)
        return file_pictures[key]

    viewport = scene_viewport(width, height, frame["sceneWidth"], frame["sceneHeight"],
                              frame["fitMode"])
    excluded = np.zeros((height, width), dtype=bool)
    for draw in frame["draws"]:
        corners = project(draw, viewport, width, height)
        inside, weights = coverage(corners, width, height)
        excluded |= near_edges(corners, width, height)
        colour = draw_colour(draw, weights, pictures)
        target = np.zeros_like(output) if draw["separatePass"] else output
        blended = fixed_blend(draw["blendIndex"], colour, target)
        layer = store(np.where(inside[..., None], blended, target), half)
        if draw["separatePass"]:
            layer, undecided = composite(draw["blendingMode"], layer, output,
                                         5.0 if half else 1.0)
            excluded |= undecided & inside
        output = store(layer, half)
    return output, excluded


def check(path, file_pictures):
    """The verdict on one frame description: (passed, text)."""
    with open(path) as handle:
        frame = json.load(handle)
    expected, excluded = render(frame, file_pictures)
    actual = read_raw(frame["actual"], frame["width"], frame["height"])
    keep = ~excluded
    difference = np.abs(expected - actual)
    if frame["halfFloat"]:
        # Half floats keep 11 significant bits: above 1 the steps grow.
        difference = difference / np.maximum(1.0, np.abs(expected))
    result = verdict(expected, actual, difference, keep, frame["tolerance"], 0.995)
    return result if result else (False, "no pixel to compare")


def verdict(expected, actual, difference, keep, tolerance, least_within):
    """(passed, text) over the kept pixels, or None when none is kept: no
    difference above `tolerance` and at least `least_within` of the pixels
    within half of it."""
    kept = difference[keep]
    if kept.size == 0:
        return None
    worst = float(kept.max())
    # The engine's values are single-precision steps: a step apart is within.
    slack = 1e-5
    within = float(np.mean(np.all(kept <= tolerance / 2 + slack, axis=-1)))
    text = ("compared %d pixels: worst %.5f, %.2f %% within %.5f" %
            (int(keep.sum()), worst, within * 100.0, tolerance / 2))
    if worst > tolerance + slack or within < least_within:
        worst_at = np.unravel_index(np.argmax(np.abs(expected - actual).max(axis=-1) * keep),
                                    keep.shape)
        return False, text + "; worst pixel (x %d, y %d): expected %s, drawn %s" % (
            worst_at[1], worst_at[0], expected[worst_at], actual[worst_at])
    return True, text


def check_all(check):
    """Checks every frame description named on the command line; the exit code."""
    file_pictures = {}
    failed = 0
    for path in sys.argv[1:]:
        passed, text = check(path, file_pictures)
        print("%s: %s %s" % (path, "ok" if passed else "FAILED", text))
        failed += not passed
    return 1 if failed or len(sys.argv) < 2 else 0


if __name__ == "__main__":
    sys.exit(check_all(check))
