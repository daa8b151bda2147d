"""Compares stroke triangles with ImageMagick's stroked polyline.

Usage: EkLineStrokeRaster.py TRIANGLES WIDTH HEIGHT HALF_WIDTH "x,y x,y ..."
TRIANGLES holds float32 triples of (x, y) scene points, one pixel a unit,
pixel centres at whole coordinates (ImageMagick's convention). Prints JSON:
the intersection over union of the covered pixels, and the largest distance
from the ideal stroke's edge of a pixel the two disagree on.
"""
import json
import subprocess
import sys

import numpy as np

path, width, height, half, polyline = sys.argv[1:6]
width, height, half = int(width), int(height), float(half)
points = np.array([[float(v) for v in p.split(",")] for p in polyline.split()])

triangles = np.fromfile(path, dtype=np.float32).astype(np.float64).reshape(-1, 3, 2)
ours = np.zeros((height, width), dtype=bool)
for a, b, c in triangles:
    x0, y0 = np.floor(np.minimum(np.minimum(a, b), c)).astype(int)
    x1, y1 = np.ceil(np.maximum(np.maximum(a, b), c)).astype(int)
    x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, width - 1), min(y1, height - 1)
    if x0 > x1 or y0 > y1:
        continue
    ys, xs = np.mgrid[y0:y1 + 1, x0:x1 + 1].astype(np.float64)

    def edge(p, q):
        return (q[0] - p[0]) * (ys - p[1]) - (q[1] - p[1]) * (xs - p[0])

    e0, e1, e2 = edge(a, b), edge(b, c), edge(c, a)
    inside = ((e0 >= 0) & (e1 >= 0) & (e2 >= 0)) | ((e0 <= 0) & (e1 <= 0) & (e2 <= 0))
    ours[y0:y1 + 1, x0:x1 + 1] |= inside

draw = ("stroke-linecap round stroke-linejoin round polyline " +
        " ".join("%g,%g" % (x, y) for x, y in points))
raw = subprocess.run(["convert", "-size", "%dx%d" % (width, height), "xc:black",
                      "-fill", "none", "-stroke", "white", "-strokewidth", str(2 * half),
                      "-draw", draw, "-depth", "8", "gray:-"],
                     check=True, stdout=subprocess.PIPE).stdout
theirs = np.frombuffer(raw, dtype=np.uint8).reshape(height, width) > 127

union = ours | theirs
iou = float((ours & theirs).sum()) / float(union.sum())

# Distance of every pixel centre from the centre line.
ys, xs = np.mgrid[0:height, 0:width].astype(np.float64)
distance = np.full((height, width), np.inf)
for p, q in zip(points[:-1], points[1:]):
    d = q - p
    t = np.clip(((xs - p[0]) * d[0] + (ys - p[1]) * d[1]) / max(d @ d, 1e-12), 0, 1)
    distance = np.minimum(distance, np.hypot(xs - p[0] - t * d[0], ys - p[1] - t * d[1]))
differ = ours != theirs
gap = float(np.abs(distance[differ] - half).max()) if differ.any() else 0.0
json.dump({"iou": iou, "edgeGap": gap, "covered": int(ours.sum())}, sys.stdout)
