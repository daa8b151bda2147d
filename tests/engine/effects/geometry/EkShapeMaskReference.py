#!/usr/bin/env python3
"""Reference masks of the shape mask effect, in numpy.

    EkShapeMaskReference.py PARAMETERS OUTPUT

PARAMETERS is a JSON object: "width" and "height" of the output in pixels,
"feather" (feather width), "inner" (inner intensity), "compensation"
(bool), "timeline" (bool), "proxy" ([num, den]) and "regions", each with
"shape" (0 polygon, 1 cubic curve, 2 ellipse), "points", "ellipse" ([cx, cy,
a, b, angle]) and "transform" ([anchorX, anchorY, scaleX, scaleY, rotation,
tx, ty]). OUTPUT receives two float32 planes of height x width, top row
first: the mask (the regions' maximum) and 1 where the pixel centre lies
more than one pixel away from every ring edge, else 0.

Each region's outline is pushed out and in around its centre by the feather
share of each point's distance plus the compensation; the band between the
rings falls linearly from the inner intensity to 0, then eases through
smoothstep as the GPU program does. The outlines tested are star-shaped
about their centre, so the band's triangles never fold.
"""
import json
import math
import sys

import numpy as np

PI = 3.1415927


def ellipse(cx, cy, a, b, angle):
    t = angle * PI / 180.0
    u = np.arange(80) * 0.07853982
    x = a * np.cos(u) * math.cos(t) - b * np.sin(u) * math.sin(t) + cx
    y = a * np.cos(u) * math.sin(t) + b * np.sin(u) * math.cos(t) + cy
    return np.stack([x, y], axis=1)


def straight(control):
    legs = np.diff(control, axis=0)
    first = None
    for leg in legs:
        length = np.hypot(*leg)
        if length * length <= 1e-12:
            continue
        leg = leg / length
        if first is None:
            first = leg
        elif min(abs(np.dot(first, leg) - 1), abs(np.dot(first, leg) + 1)) > 1e-5:
            return False
    return True


def bezier(points):
    groups = np.asarray(points, dtype=np.float64).reshape(-1, 3, 2)
    out = []
    for k in range(len(groups)):
        nxt = groups[(k + 1) % len(groups)]
        control = np.array([groups[k][0], groups[k][2], nxt[1], nxt[0]])
        if straight(control):
            out += [control[0], control[3]]
            continue
        for i in range(40):
            t = i / 40.0
            s = 1 - t
            out.append(control[0] * s ** 3 + control[1] * 3 * s * s * t +
                       control[2] * 3 * s * t * t + control[3] * t ** 3)
    kept = [out[0]]
    for p in out[1:]:
        if not np.array_equal(p, kept[-1]):
            kept.append(p)
    if len(kept) > 1 and np.array_equal(kept[0], kept[-1]):
        kept.pop()
    # Points that continue their incoming edge's line go.
    n = len(kept)
    pts = [kept[0]]
    for i in range(1, n):
        incoming = kept[i] - kept[i - 1]
        outgoing = kept[(i + 1) % n] - kept[i]
        li, lo = np.hypot(*incoming), np.hypot(*outgoing)
        if li <= 1e-5:
            continue
        if lo > 1e-5:
            c = np.dot(incoming, outgoing) / (li * lo)
            if abs(c - 1) <= 1e-5 or abs(c + 1) <= 1e-5:
                continue
        pts.append(kept[i])
    return np.array(pts)


def rings(region, p):
    w, h = p["width"], p["height"]
    if region["shape"] == 2:
        pts = ellipse(*region["ellipse"])
    elif region["shape"] == 1:
        pts = bezier(region["points"])
    else:
        pts = np.asarray(region["points"], dtype=np.float64).reshape(-1, 2)
    ax, ay, sx, sy, rot, tx, ty = region["transform"]
    r = rot * PI / 180.0
    l = (pts[:, 0] - ax) * sx
    m = (pts[:, 1] - ay) * sy
    if p["timeline"]:
        x = l * math.cos(r) - m * math.sin(r)
        y = m * math.cos(r) + l * math.sin(r)
    else:
        x = (l * w * math.cos(r) - m * h * math.sin(r)) / w
        y = (l * w * math.sin(r) + m * h * math.cos(r)) / h
    pts = np.stack([ax + tx + x, ay + ty + y], axis=1)
    d_share = p["feather"] / 1000.0 * 4.0
    centre = pts.mean(axis=0)
    inner_value = p["inner"] * ((1 / d_share + 1) * 0.5 if d_share >= 1 else 1.0)
    k = 0.004 if p["compensation"] else 0.0
    if p["timeline"]:
        k *= 2 * max(w, h)
    d = pts - centre
    length = np.hypot(d[:, 0], d[:, 1])[:, None]
    unit = np.where(length * length > 1e-12, d / np.maximum(length, 1e-30), 0.0)
    outer = pts + d_share * d + k * unit
    inner = pts - d_share * d - k * unit if d_share < 1 else np.repeat(centre[None], len(pts), 0)
    if p["timeline"]:
        num, den = p["proxy"]
        scale = np.array([den * w / num, den * h / num])
        outer = 2 * outer / scale
        inner = 2 * inner / scale
    return outer, inner, inner_value


def to_pixels(ndc, w, h):
    return np.stack([(ndc[:, 0] + 1) / 2 * w, (1 - ndc[:, 1]) / 2 * h], axis=1)


def triangle_values(px, py, a, b, c, va, vb, vc, out):
    det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1])
    if abs(det) < 1e-12:
        return
    l1 = ((b[1] - c[1]) * (px - c[0]) + (c[0] - b[0]) * (py - c[1])) / det
    l2 = ((c[1] - a[1]) * (px - c[0]) + (a[0] - c[0]) * (py - c[1])) / det
    l3 = 1 - l1 - l2
    inside = (l1 >= -1e-9) & (l2 >= -1e-9) & (l3 >= -1e-9)
    value = l1 * va + l2 * vb + l3 * vc
    np.maximum(out, np.where(inside, value, -1.0), out=out)


def segment_distance(px, py, a, b):
    ab = b - a
    denom = max(np.dot(ab, ab), 1e-18)
    t = np.clip(((px - a[0]) * ab[0] + (py - a[1]) * ab[1]) / denom, 0, 1)
    return np.hypot(px - (a[0] + t * ab[0]), py - (a[1] + t * ab[1]))


def render(p):
    """The mask of the regions of p and where it may be compared."""
    w, h = p["width"], p["height"]
    py, px = np.mgrid[0:h, 0:w].astype(np.float64) + 0.5
    mask = np.zeros((h, w))
    valid = np.ones((h, w), dtype=bool)
    for region in p["regions"]:
        outer, inner, inner_value = rings(region, p)
        o, i = to_pixels(outer, w, h), to_pixels(inner, w, h)
        n = len(o)
        intensity = np.full((h, w), -1.0)
        for a in range(n):
            b = (a + 1) % n
            triangle_values(px, py, o[a], i[a], o[b], 0.0, inner_value, 0.0, intensity)
            triangle_values(px, py, o[b], i[b], i[a], 0.0, inner_value, inner_value, intensity)
            triangle_values(px, py, i[0], i[a], i[b], inner_value, inner_value, inner_value,
                            intensity)
        eased = np.where(intensity < 0, 0.0, np.clip(intensity, 0, 1))
        eased = eased * eased * (3 - 2 * eased)
        mask = np.maximum(mask, eased)
        for ring in (o, i):
            for a in range(n):
                valid &= segment_distance(px, py, ring[a], ring[(a + 1) % n]) > 1.0
    return mask, valid


def main():
    mask, valid = render(json.loads(sys.argv[1]))
    with open(sys.argv[2], "wb") as out:
        out.write(mask.astype(np.float32).tobytes())
        out.write(valid.astype(np.float32).tobytes())


if __name__ == "__main__":
    main()
