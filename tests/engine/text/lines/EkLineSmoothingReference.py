"""Densified line points of a line stroking document, computed with numpy.

Usage: EkLineSmoothingReference.py DOCUMENT.json
Prints a JSON list with, per line of at least two points, the list of its
densified points [x, y, width, red, green, blue, alpha].
"""
import json
import math
import sys

import numpy as np


def read_points(line):
    points = []
    for p in line.get("points", []):
        pos = p.get("position", {})
        col = p.get("color", {})
        points.append([pos.get("x", 0.0), pos.get("y", 0.0), p.get("width", 5.0),
                       col.get("r", 0.0), col.get("g", 0.0), col.get("b", 0.0),
                       col.get("a", 1.0)])
    return np.array(points, dtype=np.float64).reshape(-1, 7)


def controls(points):
    n = len(points)
    pos = points[:, :2]
    nxt = pos.copy()
    prv = pos.copy()
    for i in range(1, n - 1):
        shift = pos[i] - ((pos[i] + pos[i + 1]) / 2 + (pos[i] + pos[i - 1]) / 2) / 2
        nxt[i] = pos[i + 1] + shift
        prv[i] = pos[i - 1] + shift
    return pos, nxt, prv


def sample(points, pos, nxt, prv, a, b):
    m = math.floor(2 * np.linalg.norm(pos[a] - pos[b]))
    if m < 1:
        return []
    t = np.arange(m + 1)[:, None] / (m + 1)
    s = 1 - t
    xy = s**3 * pos[a] + 3 * s**2 * t * nxt[a] + 3 * s * t**2 * prv[b] + t**3 * pos[b]
    rest = points[a, 2:] + (points[b, 2:] - points[a, 2:]) * t
    return np.hstack([xy, rest]).tolist()


def densify(points):
    n = len(points)
    if n <= 3:
        return points.tolist()
    pos, nxt, prv = controls(points)
    out = [points[0].tolist()]
    for i in range(1, n - 2):
        out += sample(points, pos, nxt, prv, i, i + 1)
    return out + [points[n - 2].tolist(), points[n - 1].tolist()]


document = json.load(open(sys.argv[1]))
result = []
for line in document.get("lines", []):
    if line.get("id", -1) < 0:
        continue
    points = read_points(line)
    if len(points) >= 2:
        result.append(densify(points))
json.dump(result, sys.stdout)
