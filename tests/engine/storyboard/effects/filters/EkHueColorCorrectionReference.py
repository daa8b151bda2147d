#!/usr/bin/env python3
"""Reference pictures of the hue colour correction, in numpy.

    EkHueColorCorrectionReference.py INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds WIDTH x HEIGHT premultiplied RGBA pixels as 32-bit floats, top
row first; OUTPUT receives the corrected picture the same way. PARAMETERS is
a JSON object with the filter's values (hueGain, saturationGain, valueGain
and saturation in percent, hues in degrees, rGain ... bOffset) and
"eightBit": whether the intermediate weight pictures are stored in 8 bits
(else as half floats).
"""
import json
import sys

import numpy as np

DEFAULTS = {"hueGain": 0, "saturationGain": 0, "valueGain": 0, "rGain": 1, "gGain": 1,
            "bGain": 1, "rOffset": 0, "gOffset": 0, "bOffset": 0, "softLeft": -180,
            "hardLeft": -180, "hardRight": 180, "softRight": 180, "satSoftLeft": 0,
            "satHardLeft": 0, "satHardRight": 100, "satSoftRight": 100, "eightBit": True}


def store(picture, eight_bit):
    if eight_bit:
        return np.floor(np.clip(picture, 0.0, 1.0) * 255.0 + 0.5) / 255.0
    return picture.astype(np.float16).astype(np.float64)


def to_yuv(rgb):
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    # The forms of U and V that are exactly 0 for grey.
    u = 0.09991 * (b - r) + 0.33609 * (b - g)
    v = 0.55861 * (r - g) + 0.05639 * (r - b)
    return y, u, v


def region_weight(x, region):
    l0, l1, r0, r1 = region
    rise = np.clip((x - l0) / max(l1 - l0, 0.001), 0, 1)
    fall = 1 - np.clip((x - r0) / max(r1 - r0, 0.001), 0, 1)
    sharp = ((x == l0) & (x == l1)) | ((x == r0) & (x == r1))
    return np.maximum(np.minimum(rise, fall), sharp.astype(np.float64))


def hue_weight(rgb, region, grey_weight):
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    alpha = 0.5 * (2 * r - g - b)
    beta = 0.866 * (g - b)
    aligned = np.mod(np.array(region) - region[0], 360.0)
    if aligned[2] == 0 and aligned[3] == 0:
        aligned[2:] = 360.0
    h = np.mod(np.degrees(np.arctan2(beta, alpha)) - region[0], 360.0)
    weight = region_weight(h, aligned)
    return np.where((alpha == 0) & (beta == 0), grey_weight, weight)


def correct(y, u, v, w, p):
    angle = np.radians(w * p["hueGain"])
    c, s = np.cos(angle), np.sin(angle)
    scale = 1 + w * p["saturationGain"] / 100
    u2 = (c * u - s * v) * scale
    v2 = (s * u + c * v) * scale
    rgb = np.stack([y + 1.28033 * v2, y - 0.21482 * u2 - 0.38059 * v2, y + 2.12798 * u2], -1)
    gv = (w * p["valueGain"] / 100)[..., None]
    target = np.where(gv >= 0, 1.0, 0.0)
    rgb = rgb + (target - rgb) * np.abs(gv)
    gain = np.array([p["rGain"], p["gGain"], p["bGain"]])
    offset = np.array([p["rOffset"], p["gOffset"], p["bOffset"]])
    return rgb + (gain * rgb + offset - rgb) * w[..., None]


def box(picture, axis):
    """Five taps four texels apart along `axis`, clamped at the edges."""
    n = picture.shape[axis]
    taps = [np.take(picture, np.clip(np.arange(n) + 4 * k, 0, n - 1), axis=axis)
            for k in range(-2, 3)]
    return sum(taps) / 5


def main():
    source, target, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    p = dict(DEFAULTS)
    p.update(json.loads(sys.argv[5]))
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64).reshape(height, width, 4)
    a = picture[..., 3:4]
    rgb = picture[..., :3] / np.maximum(a, 1e-4)
    y, u, v = to_yuv(rgb)
    s = np.sqrt(u * u + v * v)
    hues = [p["softLeft"], p["hardLeft"], p["hardRight"], p["softRight"]]
    sats = [p[k] / 100 for k in ("satSoftLeft", "satHardLeft", "satHardRight", "satSoftRight")]
    if p["valueGain"] >= 0:
        w = region_weight(s / 0.75387, sats) * hue_weight(rgb, hues, 1.0)
    else:
        t = s / 0.75387
        smooth = np.clip(t, 0, 1) ** 2 * (3 - 2 * np.clip(t, 0, 1))
        w = store(region_weight(smooth, sats) * hue_weight(rgb, hues, 0.5), p["eightBit"])
        w = store(box(w, 1), p["eightBit"])
        w = store(box(w, 0), p["eightBit"])
    out = np.concatenate([correct(y, u, v, w, p) * a, a], axis=-1)
    out.astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
