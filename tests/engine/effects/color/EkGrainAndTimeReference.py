#!/usr/bin/env python3
"""Reference pictures of the grain and time effects, in numpy.

    EkGrainAndTimeReference.py KIND INPUT OUTPUT WIDTH HEIGHT PARAMETERS

INPUT holds premultiplied RGBA pixels as 32-bit floats, top row first;
OUTPUT receives the result the same way. PARAMETERS is a JSON object.
Intermediate pictures are stored as the GPU stores them: 8-bit when
"eightBit" is true, else half floats. KIND is:

- "echo": INPUT holds the frames of a clip one after the other, WIDTH x
  HEIGHT each; "steps" gives each frame's [frame count, interval], and the
  output is the video echo's picture at the last frame ("opacities",
  "colors" as the effect's arrays).
- "overlay": the noise effect's texture overlay, without grain: "texture"
  names a raw RGBA8 file of "texWidth" x "texHeight" (top row first),
  "texScale" and "texIntensity" as the effect's.
- "signal": one float per pixel row ("horizontal" false: the rightward
  shift of each row) or column (true: the upward shift of each column), in
  pixels, for "period", "amplitude", "threshold", "repeat" and "seconds".
"""
import json
import sys

import numpy as np

from EkColorEffectReference import store


def echo_gains(count, colors):
    gains = []
    for i in range(count):
        if colors:
            gains.append(np.array(colors[min(i, len(colors) - 1)][:3]))
            continue
        n = i / (count - 1)
        newest = np.exp(-8 * (1 - n) ** 2)
        oldest = np.exp(-8 * n ** 2)
        gains.append(np.array([newest, max(0.0, 1 - oldest - newest), oldest]))
    return gains


def lay_on(c, layer, gain, opacity):
    back = c[..., :3] / np.maximum(c[..., 3:4], 1e-4)
    lit = np.maximum(layer[..., :3] * gain, back)
    lit = layer[..., :3] * 0.3 + lit * 0.7
    rgb = c[..., :3] * (1 - opacity) + lit * opacity
    alpha = c[..., 3:4] * (1 - opacity) + opacity
    return np.concatenate([rgb, alpha], axis=-1)


def echo(frames, q):
    history = []
    for frame, (count, interval) in zip(frames, q["steps"]):
        history.insert(0, frame)
        del history[count * interval:]
    count, interval = q["steps"][-1]
    layers = history[::interval][:count]
    layers += [layers[-1]] * (count - len(layers))
    layers.reverse()
    gains = echo_gains(count, q.get("colors", []))
    opacities = q.get("opacities", [])

    def opacity(slot):
        return opacities[min(slot, len(opacities) - 1)] if opacities else 0.2

    result, used = None, 0
    while used < count:
        slots = []
        if result is not None:
            slots.append((result, np.ones(3), 1.0))
        while len(slots) < 8 and used < count:
            slots.append((layers[used], gains[used], opacity(len(slots))))
            used += 1
        last_pass = used == count
        c = slots[0][0].copy()
        c[..., :3] *= slots[0][1]
        c *= slots[0][2]
        for layer, gain, o in slots[1:]:
            c = lay_on(c, layer, gain, o)
        result = c if last_pass else store(c, q["eightBit"])
    return result


def overlay(picture, q):
    h, w = picture.shape[:2]
    tex = np.fromfile(q["texture"], dtype=np.uint8).astype(np.float64) / 255.0
    tex = tex.reshape(q["texHeight"], q["texWidth"], 4)
    th, tw = tex.shape[:2]
    scale = q["texScale"]
    inverse = 1.0 if abs(scale) <= 1e-5 else 1.0 / scale
    # The grain frame is rendered bottom-up and drawn upright, so v runs up
    # the picture, while the texture's row 0 is its top row.
    u = (np.arange(w) + 0.5) / w * inverse
    v = (1.0 - (np.arange(h) + 0.5) / h) * inverse
    if abs(scale - 1.0) <= 1e-5:
        xi = np.clip(np.floor(u * tw).astype(int), 0, tw - 1)
        yi = np.clip(np.floor(v * th).astype(int), 0, th - 1)
        t = tex[yi][:, xi]
    else:
        xs, ys = u * tw - 0.5, v * th - 0.5
        x0, y0 = np.floor(xs).astype(int), np.floor(ys).astype(int)
        fx, fy = (xs - x0)[None, :, None], (ys - y0)[:, None, None]

        def at(yy, xx):
            return tex[np.mod(yy, th)][:, np.mod(xx, tw)]
        t = ((at(y0, x0) * (1 - fx) + at(y0, x0 + 1) * fx) * (1 - fy)
             + (at(y0 + 1, x0) * (1 - fx) + at(y0 + 1, x0 + 1) * fx) * fy)
    a = picture[..., 3:4]
    colour = picture[..., :3] / np.maximum(a, 1e-4)
    t = t[..., :3]
    lit = np.where(colour < 0.5, 2 * colour * t, 1 - 2 * (1 - colour) * (1 - t))
    colour = colour + (lit - colour) * q["texIntensity"]
    return np.concatenate([colour * a, a], axis=-1)


def signal(w, h, q):
    side = w if q["horizontal"] else h
    # Pixel centres along the axis the wave travels, from the left or bottom.
    along = (np.arange(side) + 0.5) / side
    if not q["horizontal"]:
        along = along[::-1]  # rows are listed top first
    frequency = 1.0 / q["period"]
    wave = along - q["seconds"]
    d = np.sin(6.28 * frequency * wave) * q["amplitude"]
    d = np.sign(d) * np.maximum(np.abs(d) - q["threshold"], 0.0) * 2
    if not q["repeat"]:
        d = np.where((wave >= 0) & (wave <= 1.0 / max(frequency, 0.0001)), d, 0.0)
    across = h if q["horizontal"] else w
    return d * across / 2


def main():
    kind, source, target, width, height, parameters = sys.argv[1:7]
    w, h = int(width), int(height)
    q = json.loads(parameters)
    picture = np.fromfile(source, dtype=np.float32).astype(np.float64)
    if kind == "echo":
        result = echo(list(picture.reshape(-1, h, w, 4)), q)
    elif kind == "overlay":
        result = overlay(picture.reshape(h, w, 4), q)
    else:
        result = signal(w, h, q)
    result.astype(np.float32).tofile(target)


if __name__ == "__main__":
    main()
