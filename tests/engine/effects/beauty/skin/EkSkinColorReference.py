#!/usr/bin/env python3
"""Reference picture of the skin colour adjustment, in numpy.

    EkSkinColorReference.py adjust INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the adjusted picture the same way. PARAMETERS is
a JSON object: "skinColor" (three numbers), "preset" (1 to 5),
"scaleFactor" and "faceFound". The presets are written out here from their
table rather than read from the engine.
"""
import json
import sys

import numpy as np

PRESETS = {
    # rgbGamma, enhanceFactor, iwRGB, stepLB, stepUB, ifSmooth, blackLight
    1: ((0.6, 0.74, 0.8), 0.0, 0.35, 0.05, 0.9, 0.0, 0.0),
    2: ((0.69, 0.79, 0.84), 0.0, 0.35, 0.05, 0.9, 0.0, 0.0),
    3: ((0.73, 0.95, 1.2), 0.6, 0.35, 0.05, 0.95, 1.0, 0.0),
    4: ((0.88, 1.1, 1.25), 0.2, 0.26, 0.05, 0.9, 1.0, 0.08),
    5: ((0.9, 1.12, 1.35), 0.3, 0.26, 0.05, 0.9, 1.0, 0.08),
}

RGB_TO_YIQ = np.array([[0.299, 0.587, 0.114],
                       [0.5959, -0.2746, -0.3213],
                       [0.2115, -0.5227, 0.3112]])
YIQ_TO_RGB = np.array([[1.0, 0.956, 0.619],
                       [1.0, -0.272, -0.647],
                       [1.0, -1.106, 1.703]])


def smoothstep(low, high, x):
    t = np.clip((x - low) / (high - low), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def adjust(picture, q):
    gamma, enhance, iw, step_lb, step_ub, smooth, black = PRESETS[q["preset"]]
    if not q["faceFound"]:
        enhance, iw = 0.0, 100.0
    skin = np.array(q["skinColor"], dtype=np.float64)
    s = q["scaleFactor"]
    alpha = picture[..., 3:4]
    rgb = np.where(alpha > 0, np.clip(picture[..., :3] / np.where(alpha > 0, alpha, 1), 0, 1), 0)
    d = np.linalg.norm(rgb - skin, axis=-1, keepdims=True)
    m = np.exp(-0.5 * d * d / (iw * iw + 1e-8))
    m = m + (smoothstep(step_lb, step_ub, m) - m) * smooth
    adj = rgb + (rgb ** np.array(gamma) - rgb) * m * s
    adj = np.clip(adj + adj * s * black * m, 0, 1)
    yiq = adj @ RGB_TO_YIQ.T
    grey = float(np.dot([0.299, 0.587, 0.114], skin))
    yiq[..., 0] = np.clip(yiq[..., 0] + (yiq[..., 0] - grey) * 0.3 * enhance, 0, 1)
    adj = np.clip(adj + (yiq @ YIQ_TO_RGB.T - adj) * m * s, 0, 1)
    return np.concatenate([adj * alpha, alpha], -1)


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    picture = picture.reshape(int(height), int(width), 4)
    effect = {"adjust": adjust}[kind]
    effect(picture, json.loads(parameters)).astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
