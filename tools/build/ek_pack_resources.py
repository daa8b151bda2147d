#!/usr/bin/env python3
"""Packs a bundle folder into an engine resource tree and writes the C++
source that carries it into the program.

    ek_pack_resources.py bundle --name NAME --root DIR [--root DIR ...] --output FILE.cpp [--no-compress]
    ek_pack_resources.py index --function NAME --priority N --output FILE.cpp BUNDLE...

A tree is three blocks (tree, names, data), all integers big-endian, node
records of 22 bytes (version 2). The path of each file relative to the bundle
folder is its resource path after ":/"; further roots (files the build makes
for the bundle) merge into the same tree, a later root's file replacing an
earlier one of the same path. `index` writes the start-up code that
registers a list of bundles in order before main and unregisters them in
reverse order at exit.
"""

import argparse
import os
import struct
import sys
import zlib

TREE_VERSION = 2
FLAG_COMPRESSED = 0x0001
FLAG_DIRECTORY = 0x0002

# A file is stored compressed only when that saves at least this share of it.
COMPRESS_MIN_SAVING = 0.10


def name_hash(name):
    """The 32-bit hash of one path segment over its UTF-16 code units."""
    encoded = name.encode("utf-16-be")
    h = 0
    for i in range(0, len(encoded), 2):
        h = ((h << 4) + ((encoded[i] << 8) | encoded[i + 1])) & 0xFFFFFFFF
        h ^= (h & 0xF0000000) >> 23
        h &= 0x0FFFFFFF
    return h


class Node:
    def __init__(self, name, path=None):
        self.name = name
        self.path = path  # None for a directory
        self.children = {}

    @property
    def is_dir(self):
        return self.path is None

    def sorted_children(self):
        return sorted(self.children.values(), key=lambda n: (name_hash(n.name), n.name))


def scan(root, *more_roots):
    """The bundle folder, with any further folders merged in, as one node
    tree; a missing folder adds nothing."""
    top = Node("")
    for folder in (root,) + more_roots:
        scan_into(top, folder)
    return top


def scan_into(top, root):
    if not os.path.isdir(root):
        return
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        rel = os.path.relpath(dirpath, root)
        node = top
        if rel != ".":
            for part in rel.split(os.sep):
                node = node.children.setdefault(part, Node(part))
        for filename in sorted(filenames):
            node.children[filename] = Node(filename, os.path.join(dirpath, filename))


def stored_bytes(path, allow_compression):
    """The bytes of a data record and whether they are the compressed form."""
    with open(path, "rb") as f:
        raw = f.read()
    if allow_compression and raw:
        packed = struct.pack(">I", len(raw)) + zlib.compress(raw, 9)
        if len(packed) <= len(raw) * (1.0 - COMPRESS_MIN_SAVING):
            return packed, True
    return raw, False


def pack(top, allow_compression):
    """Lays the nodes out breadth first, so that the children of every
    directory sit at consecutive indices ordered by name hash."""
    order = [top]
    first_child = {}
    i = 0
    while i < len(order):
        node = order[i]
        if node.is_dir:
            first_child[id(node)] = len(order)
            order.extend(node.sorted_children())
        i += 1

    names = bytearray()
    name_offsets = {}
    data = bytearray()
    tree = bytearray()
    for index, node in enumerate(order):
        name_offset = 0
        if index != 0:
            if node.name not in name_offsets:
                name_offsets[node.name] = len(names)
                units = node.name.encode("utf-16-be")
                names += struct.pack(">HI", len(units) // 2, name_hash(node.name)) + units
            name_offset = name_offsets[node.name]
        if node.is_dir:
            tree += struct.pack(">IHIIQ", name_offset, FLAG_DIRECTORY, len(node.children),
                                first_child[id(node)], 0)
        else:
            content, compressed = stored_bytes(node.path, allow_compression)
            # Country 0 and language 1 are written but never read; the time
            # is written as 0 so that builds are reproducible.
            tree += struct.pack(">IHHHIQ", name_offset, FLAG_COMPRESSED if compressed else 0,
                                0, 1, len(data), 0)
            data += struct.pack(">I", len(content)) + content
    return bytes(tree), bytes(names), bytes(data)


def c_array(name, block):
    # C++ has no empty arrays; a block nobody reads may hold one unused byte.
    body = block or b"\0"
    lines = []
    for i in range(0, len(body), 20):
        lines.append("    " + ",".join("0x%02x" % b for b in body[i:i + 20]) + ",")
    return "alignas(4) const unsigned char %s[%d] = {\n%s\n};\n" % (name, len(body), "\n".join(lines))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def bundle_command(args):
    tree, names, data = pack(scan(*args.root), not args.no_compress)
    text = (
        "// Generated from the bundle folder %s; do not edit.\n"
        '#include "engine/io/resources/EkResourceRegistry.h"\n\n'
        "namespace {\n%s%s%s}\n\n"
        "bool EkRegisterResourceTree_%s() { return EkRegisterResourceData(%d, tree, names, data); }\n"
        "bool EkUnregisterResourceTree_%s() { return EkUnregisterResourceData(%d, tree, names, data); }\n"
    ) % (os.path.basename(os.path.normpath(args.root[0])), c_array("tree", tree), c_array("names", names),
         c_array("data", data), args.name, TREE_VERSION, args.name, TREE_VERSION)
    write(args.output, text)


def index_command(args):
    declarations = "".join("bool EkRegisterResourceTree_%s();\nbool EkUnregisterResourceTree_%s();\n"
                           % (b, b) for b in args.bundles)
    registers = "".join("    EkRegisterResourceTree_%s();\n" % b for b in args.bundles)
    unregisters = "".join("        EkUnregisterResourceTree_%s();\n" % b for b in reversed(args.bundles))
    text = (
        "// Generated list of resource trees registered at start-up; do not edit.\n"
        '#include "engine/io/resources/EkResourceBundles.h"\n\n'
        "%s\n"
        "void %s()\n{\n%s}\n\n"
        "namespace {\n"
        "// Registers before main (in the order of the priorities of all such lists)\n"
        "// and unregisters in reverse order at exit.\n"
        "struct Registration\n{\n"
        "    Registration() { %s(); }\n"
        "    ~Registration()\n    {\n%s    }\n"
        "};\n"
        "Registration registration __attribute__((init_priority(%d)));\n"
        "}\n"
    ) % (declarations, args.function, registers, args.function, unregisters, args.priority)
    write(args.output, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    bundle = commands.add_parser("bundle")
    bundle.add_argument("--name", required=True)
    bundle.add_argument("--root", required=True, action="append")
    bundle.add_argument("--output", required=True)
    bundle.add_argument("--no-compress", action="store_true")
    index = commands.add_parser("index")
    index.add_argument("--function", required=True)
    index.add_argument("--priority", type=int, required=True)
    index.add_argument("--output", required=True)
    index.add_argument("bundles", nargs="+")
    args = parser.parse_args()
    bundle_command(args) if args.command == "bundle" else index_command(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
