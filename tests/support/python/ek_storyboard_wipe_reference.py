#!/usr/bin/python3
"""A CPU renderer of storyboard wipe frames, to check the GPU drawing against.

Reads a wipe frame description (JSON): the output size and format, the
outgoing and incoming pictures as raw float32 RGBA files (top row first,
premultiplied), the wipe tracks' transforms and opacities with the scene
window they are placed over, and the engine's records of the inner
storyboard's draws, those of the mask and those of the overlay. Each input
is placed by its wipe track (a quad over the scene window) with the
storyboard reference's rasteriser; the mask is drawn over transparent black;
the output is source + (destination - source) x mask red, and the overlay
is drawn over it. The result is compared with the engine's picture away
from every quad's edges, and one verdict line is printed per frame, as the
storyboard reference does.

Usage: ek_storyboard_wipe_reference.py frame.json...
"""
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_storyboard_reference as ref  # noqa: E402


def draw_over(output, draws, viewport, width, height, half, pictures, excluded):
    """The draws blended over `output` in order, as the storyboard blends."""
    for draw in draws:
        corners = ref.project(draw, viewport, width, height)
        inside, weights = ref.coverage(corners, width, height)
        excluded |= ref.near_edges(corners, width, height)
        colour = ref.draw_colour(draw, weights, pictures)
        target = np.zeros_like(output) if draw["separatePass"] else output
        blended = ref.fixed_blend(draw["blendIndex"], colour, target)
        layer = ref.store(np.where(inside[..., None], blended, target), half)
        if draw["separatePass"]:
            layer, undecided = ref.composite(draw["blendingMode"], layer, output,
                                             5.0 if half else 1.0)
            excluded |= undecided & inside
        output = ref.store(layer, half)
    return output


def placement(path, track, window, size):
    """The draw of an input over the scene window, moved by its wipe track."""
    return {"rect": window, "transform": track["transform"], "opacity": track["opacity"],
            "sourcePath": path, "sourceSize": size, "alphaPath": "", "maskPath": "",
            "rgbGain": 1.0, "blendIndex": 0, "separatePass": False, "blendingMode": 0}


def render(frame, file_pictures):
    width, height = frame["width"], frame["height"]
    half = frame["halfFloat"]
    inputs = {path: ref.store(ref.read_raw(raw, width, height), half)
              for path, raw in frame["inputs"].items()}

    def pictures(path, size):
        if path in inputs:
            return inputs[path]
        key = (path, tuple(size))
        if key not in file_pictures:
            file_pictures[key] = ref.read_file_picture(path, *size)
        return file_pictures[key]

    excluded = np.zeros((height, width), dtype=bool)
    window = frame["sceneWindow"]
    placed = {}
    for path, name in ((":1", "source"), (":2", "destination")):
        track = frame[name]
        if track is None:
            placed[path] = inputs[path]
            continue
        placed[path] = draw_over(np.zeros((height, width, 4)),
                                 [placement(path, track, window, [width, height])], window,
                                 width, height, half, pictures, excluded)
    viewport = ref.scene_viewport(width, height, frame["sceneWidth"], frame["sceneHeight"],
                                  frame["fitMode"])
    mask = draw_over(np.zeros((height, width, 4)), frame["maskDraws"], viewport, width, height,
                     half, pictures, excluded)
    mixed = ref.store(placed[":1"] + (placed[":2"] - placed[":1"]) * mask[..., :1], half)
    output = draw_over(mixed, frame["overlayDraws"], viewport, width, height, half, pictures,
                       excluded)
    return output, excluded


def check(path, file_pictures):
    with open(path) as handle:
        frame = json.load(handle)
    expected, excluded = render(frame, file_pictures)
    actual = ref.read_raw(frame["actual"], frame["width"], frame["height"])
    keep = ~excluded
    result = ref.verdict(expected, actual, np.abs(expected - actual), keep, frame["tolerance"],
                         0.99)
    return result if result else (True, "every pixel lies on an edge")


if __name__ == "__main__":
    sys.exit(ref.check_all(check))
