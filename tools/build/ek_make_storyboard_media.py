#!/usr/bin/env python3
"""Makes the pictures and model files of the built-in storyboard
transitions, which are packed beside their descriptions into the
"storyboard" resource bundle.

    ek_make_storyboard_media.py --convert PATH --output DIR --stamp FILE

Pictures are drawn with ImageMagick's `convert`; the models are flat
rectangles of the clip's aspect ratio in the engine's ".cge" geometry format
(one triangle-list frame with positions, texture coordinates and normals).
The stamp file is touched last, so that an interrupted run is redone.
"""

import argparse
import math
import os
import shutil
import struct
import subprocess

TRANSITIONS = "appfx/storyboard/transition"

# The scene of the 3D transitions is 720 units high; each model file holds the
# clip's rectangle at one aspect ratio.
MODELS = {
    "quan.cge": 1280,
    "fangde.cge": 720,
    "quan9v16.cge": 405,
    "4v3.cge": 960,
    "3v4.cge": 540,
    "1440720.cge": 1440,
    "7201440.cge": 360,
}
MODEL_HEIGHT = 720

# Which generated file each folder needs.
FOLDER_FILES = {
    "diptoblack": ["hei.png", "white_block.png"],
    "diptowhite": ["white_block.png"],
    "lensflare": ["%02d.jpg" % i for i in range(2, 9)] + ["white_block.png"],
    "star": ["xing.png"],
    "pushright": ["white_block.png"],
    "pushup": ["white_block.png"],
    "stretchin": ["white_block.png"],
    "swap": list(MODELS) + ["hei.jpg"],
    "turning": list(MODELS),
    "pushbottomright": list(MODELS),
}


def run(convert, *args):
    # PNG files otherwise carry the time they were drawn: the bundle's bytes
    # would change with every build and the compiler cache could not serve
    # the source it is packed into, nor anything linked with it.
    *drawing, output = args
    subprocess.run([convert, *drawing, "-define", "png:exclude-chunks=date,time", output], check=True)


def star_polygon(size, points=5, inner_ratio=0.4):
    """The outline of a star with its first point straight up."""
    centre = size / 2.0
    outer = size / 2.0
    coords = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else outer * inner_ratio
        angle = math.pi * i / points - math.pi / 2
        coords.append("%.1f,%.1f" % (centre + radius * math.cos(angle), centre + radius * math.sin(angle)))
    return " ".join(coords)


def make_pictures(convert, folder):
    """Every picture once, in `folder`."""
    path = lambda name: os.path.join(folder, name)
    run(convert, "-size", "64x64", "xc:white", path("white_block.png"))
    run(convert, "-size", "64x64", "xc:black", path("hei.png"))
    run(convert, "-size", "64x64", "xc:black", path("hei.jpg"))
    run(convert, "-size", "800x800", "xc:none", "-fill", "white", "-draw",
        "polygon " + star_polygon(800), path("xing.png"))
    # Flares: a warm glow that grows and drifts from the upper left towards
    # the centre, brightest in the last image.
    for step, number in enumerate(range(2, 9)):
        glow = 400 + 120 * step
        x = 480 - 40 * step
        y = 300 - 25 * step
        warmth = 160 + 15 * step
        run(convert, "-size", "%dx%d" % (glow * 2, glow * 2),
            "radial-gradient:rgb(255,%d,%d)-black" % (warmth, warmth // 2),
            "-background", "black", "-gravity", "northwest",
            "-extent", "%dx%d-%d-%d" % (1280, 720, x - glow + 320, y - glow + 180),
            "-resize", "640x360!", "-quality", "90", path("%02d.jpg" % number))


def plane_mesh(width, height, columns=16, rows=9):
    """A grid over the rectangle centred at the origin, facing +z; texture
    v runs from 0 at the top edge to 1 at the bottom."""
    positions, coords, normals, indices = [], [], [], []
    for j in range(rows + 1):
        for i in range(columns + 1):
            u, v = i / columns, j / rows
            positions += [(u - 0.5) * width, (0.5 - v) * height, 0.0]
            coords += [u, v]
            normals += [0.0, 0.0, 1.0]
    for j in range(rows):
        for i in range(columns):
            top_left = j * (columns + 1) + i
            bottom_left = top_left + columns + 1
            # Counter-clockwise seen from +z.
            indices += [top_left, bottom_left, bottom_left + 1, top_left, bottom_left + 1, top_left + 1]
    return positions, coords, normals, indices


def write_cge(path, width, height):
    positions, coords, normals, indices = plane_mesh(width, height)
    vertex_count = len(positions) // 3
    header_size, entry_size = 24, 140
    positions_at = header_size + entry_size
    coords_at = positions_at + 4 * len(positions)
    normals_at = coords_at + 4 * len(coords)
    indices_at = normals_at + 4 * len(normals)
    bounds = (-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, 0.0, 0.0)
    identity = [1.0 if row == column else 0.0 for row in range(4) for column in range(4)]
    data = struct.pack("<4sIIIQ", b".CGE", 1, header_size, 1, header_size)
    data += struct.pack("<IIIIQQQIQ", 8, vertex_count, len(indices), 2, positions_at, coords_at, normals_at, 0,
                        indices_at)
    data += struct.pack("<6f", *bounds) + struct.pack("<16f", *identity)
    assert len(data) == positions_at
    data += struct.pack("<%df" % len(positions), *positions)
    data += struct.pack("<%df" % len(coords), *coords)
    data += struct.pack("<%df" % len(normals), *normals)
    data += struct.pack("<%dH" % len(indices), *indices)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--convert", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--stamp", required=True)
    args = parser.parse_args()

    if os.path.isdir(args.output):
        shutil.rmtree(args.output)
    made = os.path.join(args.output, ".made")
    os.makedirs(made)
    make_pictures(args.convert, made)
    for name, width in MODELS.items():
        write_cge(os.path.join(made, name), width, MODEL_HEIGHT)
    for folder, names in FOLDER_FILES.items():
        target = os.path.join(args.output, TRANSITIONS, folder)
        os.makedirs(target, exist_ok=True)
        for name in names:
            shutil.copyfile(os.path.join(made, name), os.path.join(target, name))
    shutil.rmtree(made)
    with open(args.stamp, "w") as f:
        f.write("made\n")


if __name__ == "__main__":
    main()
