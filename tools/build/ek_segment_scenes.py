#!/usr/bin/env python3
"""Synthetic scenes with known masks for the segmentation networks:

- people: our reference head (its face contour, projected by the face
  generator's camera, with a hair cap) on a torso silhouette, over a crop of
  one of skimage's photographs;
- skies: a sky (a vertical blue gradient with soft clouds) above a jagged
  horizon, with a photograph crop as the ground.

    images, masks = scenes('person', count, side, seed)

images are (count, side, side, 3) uint8 RGB, masks (count, side, side) bool
(True on the person or the sky). The same seed gives the same scenes.
"""
import colorsys
import os
import sys

import numpy as np
from skimage import data as photos
from skimage import draw, transform

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ek_face_generator as faces  # noqa: E402

PHOTOS = ('astronaut', 'chelsea', 'coffee', 'rocket', 'cat', 'immunohistochemistry',
          'hubble_deep_field', 'retina', 'camera', 'coins', 'moon', 'brick',
          'grass', 'gravel', 'page')
# Skin tones (RGB) the heads are drawn in, from light to dark.
SKIN = np.array([[236, 200, 170], [224, 172, 138], [198, 134, 96], [141, 85, 55],
                 [92, 58, 40]], float)
HAIR = np.array([[30, 22, 18], [80, 50, 25], [150, 110, 60], [200, 170, 110], [60, 60, 60]],
                float)


def _photo(name):
    image = getattr(photos, name)()
    if image.ndim == 2:
        image = np.stack([image] * 3, axis=-1)
    return image[..., :3].astype(float)


_PHOTO_CACHE = {}


def photo_crop(rng, side):
    """A random crop of a random photograph, scaled to side x side."""
    name = PHOTOS[rng.integers(len(PHOTOS))]
    if name not in _PHOTO_CACHE:
        _PHOTO_CACHE[name] = _photo(name)
    image = _PHOTO_CACHE[name]
    h, w = image.shape[:2]
    size = int(rng.uniform(0.35, 1.0) * min(h, w))
    top = rng.integers(0, h - size + 1)
    left = rng.integers(0, w - size + 1)
    crop = image[top:top + size, left:left + size]
    if rng.random() < 0.5:
        crop = crop[:, ::-1]
    return transform.resize(crop, (side, side), order=1, anti_aliasing=True,
                            preserve_range=True)


def _fill(mask, rows, cols):
    rr, cc = draw.polygon(rows, cols, mask.shape)
    mask[rr, cc] = True


def person(rng, side):
    """One person over a photograph: (image, mask)."""
    image = photo_crop(rng, side)
    # Head size and place in pixels; the face generator works at 640 x 480.
    scale = rng.uniform(0.22, 0.36) * side / 140.0
    centre = np.array([rng.uniform(0.3, 0.7) * side, rng.uniform(0.28, 0.45) * side])
    face = faces.generate({'rotation': [rng.uniform(-10, 10), rng.uniform(-25, 25),
                                        rng.uniform(-12, 12)]})
    points = np.reshape(face['landmarks2D'], (-1, 2)) - (320.0, 240.0)
    points = points * scale + centre
    contour = points[:33]
    top = contour[:, 1].min()
    chin = contour[16]
    width = contour[:, 0].max() - contour[:, 0].min()

    head = np.zeros((side, side), bool)
    _fill(head, contour[:, 1], contour[:, 0])
    # Forehead and hair: an ellipse over the upper face.
    hair = np.zeros((side, side), bool)
    rr, cc = draw.ellipse(top + 0.05 * width, centre[0], 0.45 * width, 0.55 * width,
                          (side, side))
    hair[rr, cc] = True
    # Neck and torso: a trapezoid from below the chin to the bottom edge.
    torso = np.zeros((side, side), bool)
    neck = 0.22 * width
    shoulders = rng.uniform(0.9, 1.3) * width
    shoulder_y = chin[1] + 0.25 * width
    _fill(torso, [chin[1] - 2, chin[1] - 2, shoulder_y, side + 1, side + 1, shoulder_y],
          [chin[0] - neck, chin[0] + neck, chin[0] + shoulders, chin[0] + shoulders * 1.15,
           chin[0] - shoulders * 1.15, chin[0] - shoulders])

    skin = SKIN[rng.integers(len(SKIN))] + rng.normal(0, 8, 3)
    # Clothes come in saturated colours: a flat grey or dark shirt is told
    # from a photograph's plain areas by no feature the networks have.
    cloth = 255.0 * np.array(colorsys.hsv_to_rgb(rng.uniform(0, 1), rng.uniform(0.55, 1.0),
                                        rng.uniform(0.45, 1.0)))
    hair_colour = HAIR[rng.integers(len(HAIR))] + rng.normal(0, 8, 3)
    shade = np.linspace(1.08, 0.88, side)[:, None, None]
    image[torso] = (cloth * shade[..., 0].repeat(side, 1)[torso][:, None])
    image[hair & ~head] = hair_colour
    image[head] = skin
    # Eyes and mouth: small dark marks inside the face.
    for index in (74, 77, 87, 93):
        rr, cc = draw.disk((points[index, 1], points[index, 0]), max(1.0, 0.05 * width),
                           shape=(side, side))
        image[rr, cc] = skin * 0.4
    mask = head | hair | torso
    return image, mask


def sky(rng, side):
    """A sky above a jagged horizon over a photograph: (image, mask)."""
    image = photo_crop(rng, side)
    horizon = rng.uniform(0.3, 0.7) * side
    xs = np.arange(side)
    profile = np.full(side, horizon)
    for _ in range(rng.integers(2, 6)):
        peak = rng.uniform(0, side)
        height = rng.uniform(0.02, 0.25) * side
        spread = rng.uniform(0.05, 0.3) * side
        profile -= height * np.maximum(0.0, 1.0 - np.abs(xs - peak) / spread)
    profile += rng.normal(0, 0.6, side).cumsum() * 0.3
    rows = np.arange(side)[:, None]
    mask = rows < profile[None, :]

    top = np.array([rng.uniform(20, 90), rng.uniform(70, 150), rng.uniform(170, 250)])
    bottom = np.array([rng.uniform(150, 225), rng.uniform(190, 235), rng.uniform(225, 255)])
    t = (rows / side)[..., None]
    colour = top * (1 - t) + bottom * t
    colour = np.broadcast_to(colour, (side, side, 3)).copy()
    for _ in range(rng.integers(0, 4)):
        cy, cx = rng.uniform(0, horizon), rng.uniform(0, side)
        ry, rx = rng.uniform(0.03, 0.1) * side, rng.uniform(0.08, 0.3) * side
        yy, xx = np.mgrid[0:side, 0:side]
        cloud = np.exp(-(((yy - cy) / ry) ** 2 + ((xx - cx) / rx) ** 2))
        colour += (248.0 - colour) * (0.8 * cloud)[..., None]
    image[mask] = colour[mask]
    return image, mask


KINDS = {'person': person, 'sky': sky}


def scenes(kind, count, side, seed):
    rng = np.random.default_rng(seed)
    images = np.empty((count, side, side, 3), np.uint8)
    masks = np.empty((count, side, side), bool)
    for i in range(count):
        image, mask = KINDS[kind](rng, side)
        noisy = image + rng.normal(0, 3, image.shape)
        images[i] = np.clip(np.round(noisy), 0, 255).astype(np.uint8)
        masks[i] = mask
    return images, masks
