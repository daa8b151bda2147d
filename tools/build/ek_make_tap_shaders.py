#!/usr/bin/env python3
"""Writes a stage for each tap count from one template.

Usage: ek_make_tap_shaders.py TEMPLATE OUTPUT_DIR NAME STAGE TAPS... [--set KEY=VALUE]...
TEMPLATE holds @TAPS@ where the tap count goes and @KEY@ for each value set;
each output is OUTPUT_DIR/<NAME><taps>.<STAGE>.
"""
import argparse
import os
import sys


def main(argv):
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("template")
    parser.add_argument("output_dir")
    parser.add_argument("name")
    parser.add_argument("stage")
    parser.add_argument("taps", nargs="+")
    parser.add_argument("--set", action="append", default=[], dest="values")
    args = parser.parse_args(argv[1:])
    with open(args.template, encoding="utf-8") as template_file:
        template = template_file.read()
    if "@TAPS@" not in template:
        sys.exit(f"{args.template}: no @TAPS@ in the template")
    for value in args.values:
        key, sep, text = value.partition("=")
        if not sep or f"@{key}@" not in template:
            sys.exit(f"{args.template}: nothing to set for {value!r}")
        template = template.replace(f"@{key}@", text)
    os.makedirs(args.output_dir, exist_ok=True)
    for taps in args.taps:
        if not taps.isdigit() or int(taps) % 2 == 0:
            sys.exit(f"tap count {taps!r} is not an odd number")
        path = os.path.join(args.output_dir, f"{args.name}{taps}.{args.stage}")
        with open(path, "w", encoding="utf-8") as out:
            out.write(template.replace("@TAPS@", taps))


if __name__ == "__main__":
    main(sys.argv)
