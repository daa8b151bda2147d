#!/usr/bin/env python3
"""Writes the bilateral filter's stages for each tap count from one template.

Usage: ek_make_bilateral_shaders.py TEMPLATE OUTPUT_DIR STAGE TAPS...
TEMPLATE holds @TAPS@ where the tap count goes; each output is
OUTPUT_DIR/BilateralFilterSample<taps>.<stage>.
"""
import os
import sys


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    template_path, output_dir, stage = argv[1], argv[2], argv[3]
    with open(template_path, encoding="utf-8") as template_file:
        template = template_file.read()
    if "@TAPS@" not in template:
        sys.exit(f"{template_path}: no @TAPS@ in the template")
    os.makedirs(output_dir, exist_ok=True)
    for taps in argv[4:]:
        if not taps.isdigit() or int(taps) % 2 == 0:
            sys.exit(f"tap count {taps!r} is not an odd number")
        path = os.path.join(output_dir, f"BilateralFilterSample{taps}.{stage}")
        with open(path, "w", encoding="utf-8") as out:
            out.write(template.replace("@TAPS@", taps))


if __name__ == "__main__":
    main(sys.argv)
