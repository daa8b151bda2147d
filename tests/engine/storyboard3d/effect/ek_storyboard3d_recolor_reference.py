#!/usr/bin/env python3
"""A picture recoloured as the storyboard's "fillColor" and "colorOffset"
filters do (texture controls of models, filters of image sources), computed
in numpy from the picture file.

    ek_storyboard3d_recolor_reference.py fill|offset R G B IN.png OUT.png

"fill" keeps every pixel's BT.709 luma and gives it the chroma of the colour
(weighted by the pixel's alpha); "offset" scales the luma by the colour's
luma and adds the colour's chroma to the pixel's own. Y'UV is the colour
corrections' (U = -0.09991 R - 0.33609 G + 0.436 B, V = 0.615 R - 0.55861 G
- 0.05639 B). OUT.png is the recoloured picture, 8 bits, straight alpha.
"""
import sys

import cv2
import numpy as np

LUMA = np.array([0.2126, 0.7152, 0.0722])
CHROMA_U = np.array([-0.09991, -0.33609, 0.436])
CHROMA_V = np.array([0.615, -0.55861, -0.05639])


def to_rgb(y, u, v):
    return np.stack([y + 1.28033 * v, y - 0.21482 * u - 0.38059 * v, y + 2.12798 * u], axis=-1)


def fill(rgb, alpha, colour):
    y = rgb @ LUMA
    u = (colour @ CHROMA_U) * alpha
    v = (colour @ CHROMA_V) * alpha
    return to_rgb(y, u, v)


def offset(rgb, alpha, colour):
    straight = np.minimum(rgb / np.maximum(alpha, 1e-4)[..., None], 1.0)
    y = (straight @ LUMA) * (colour @ LUMA)
    u = straight @ CHROMA_U + colour @ CHROMA_U
    v = straight @ CHROMA_V + colour @ CHROMA_V
    return to_rgb(y, u, v) * alpha[..., None]


def main():
    mode, colour, source, target = sys.argv[1], sys.argv[2:5], sys.argv[5], sys.argv[6]
    colour = np.array([float(c) for c in colour])
    picture = cv2.imread(source, cv2.IMREAD_UNCHANGED)
    if picture.shape[2] == 3:
        picture = np.dstack([picture, np.full(picture.shape[:2], 255, np.uint8)])
    rgba = picture[..., [2, 1, 0, 3]].astype(np.float64) / 255.0
    rgb, alpha = rgba[..., :3], rgba[..., 3]
    result = (fill if mode == "fill" else offset)(rgb, alpha, colour)
    out = np.clip(np.dstack([result, alpha]), 0.0, 1.0)
    out = np.rint(out * 255.0).astype(np.uint8)
    cv2.imwrite(target, out[..., [2, 1, 0, 3]])


if __name__ == "__main__":
    main()
