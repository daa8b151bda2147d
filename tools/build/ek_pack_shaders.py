#!/usr/bin/env python3
"""Packs one GLSL 450 shader stage into a shader collection file (".xsc").

    ek_pack_shaders.py [--glslang PROGRAM] [--spirv-cross PROGRAM] SOURCE OUTPUT.xsc

SOURCE is named <Name>.vert, <Name>.frag or <Name>.comp; it may include
shared text of its folder (`#include "<file>.glsl"` under the extension
GL_GOOGLE_include_directive). Sources declare
explicit locations, name every block instance, and give a vertex output and
the fragment input it feeds the same name (old GLSL dialects match varyings
by name). A source holding the line "// ek-shader: real-uniform-blocks"
keeps its uniform blocks as real blocks in the variants that have them. A
source holding the line "// ek-shader: dialects <dialect>..." (100, 120, 130,
140, 150, 300es) gets only those variants of its stage's list: stages with
integer vertex inputs, for one, have no GLSL 1.00 or 1.20 form.
A source may share code through `#include "name"` lines (with the
GL_GOOGLE_include_directive extension) naming files beside it.

The stage is compiled to SPIR-V (glslangValidator -G) and translated back
into each GLSL dialect of its stage by spirv-cross, without the 420pack
extension (the engine binds resources by reflection) and with uniform blocks
written as plain uniforms of a struct type, which the engine sets member by
member. Reflection comes from `spirv-cross --reflect`.

File layout
-----------
Bytes 0-3: the payload's length, unsigned 32-bit big-endian; then the payload
as one zlib stream. The payload (little-endian; i16/i32 signed, "bytes" an
unsigned 32-bit length and that many bytes, "bool" one byte, every count an
i16 from 0 to 32767):

    i16 version (1), i16 stage code
    inputs, outputs:            i16 count, variables
    uniform blocks:             i16 count, blocks
    push-constant blocks:       i16 count (always 0: GL has none)
    storage blocks:             i16 count, blocks
    combined image samplers:    i16 count, variables
    storage images:             i16 count, variables
    compute local size:         three i32
    variants:                   i16 count, then per variant i32 source kind (1 GLSL),
                                i32 version, i32 key flags (bit 0 GLSL ES), bytes source,
                                bytes entry point ("main"), i32 variant flags
    binding maps:               i16 count (always 0)

    variable: bytes name, i16 type, i16 location, i16 binding, i16 descriptor set,
              i16 image format, i32 image flags, i16 dimension count, i32 dimensions
    block:    bytes block name, bytes instance name, i32 size, i16 binding,
              i16 descriptor set, i16 member count, members
    member:   bytes name, i16 type, i32 offset, i32 size, i16 dimension count,
              i32 dimensions, i16 array stride, i16 matrix stride, bool row-major,
              i16 struct-member count, members (recursively)

Location, binding and descriptor set are -1 where the stage has none.

Variants: vertex and fragment stages get GLSL ES 1.00 and 3.00 (key flags 1)
and GLSL 1.20, 1.30, 1.40 and 1.50 (key flags 0), or the dialects they name; compute stages get GLSL ES
3.10 (key flags 1) and GLSL 4.30 (key flags 0). Variant flag bit 0 (real
uniform blocks) is set only on the 1.40, 1.50 and ES 3.00 variants of a
source marked for real blocks; those variants are emitted with their blocks
(in 1.40, which has no instance names, the members are named directly).

Codes of our own, beside the engine's float 1, vec2-4 2-4, mat2 5, mat3 8,
mat4 11, int 14, ivec2-4 15-17, uint 18, uvec2-4 19-21 and sampler2D 40:

    types:         0 struct, 6 mat2x3, 7 mat2x4, 9 mat3x2, 10 mat3x4, 12 mat4x2,
                   13 mat4x3 (matNxM: N columns of M rows), 41 samplerCube,
                   42 samplerExternalOES (never emitted here: the engine
                   substitutes it when it compiles), 43 image2D
    stage codes:   0 vertex, 4 fragment, 5 compute
    image formats: 0 none, 1 rgba8, 2 rgba16f, 3 rgba32f, 4 r32f, 5 r8, 6 rg8
    image flags:   bit 0 read-only, bit 1 write-only
"""

import argparse
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

REAL_BLOCKS_MARK = "// ek-shader: real-uniform-blocks"
DIALECTS_MARK = re.compile(r"^//[ \t]*ek-shader:[ \t]*dialects[ \t]+(.*)$", re.MULTILINE)

STAGES = {"vert": 0, "frag": 4, "comp": 5}
# (version, GLSL ES) in the order the variants are written.
GRAPHICS_VARIANTS = [(100, True), (300, True), (120, False), (130, False), (140, False), (150, False)]
COMPUTE_VARIANTS = [(310, True), (430, False)]
REAL_BLOCK_VERSIONS = {(140, False), (150, False), (300, True)}

TYPE_CODES = {
    "float": 1, "vec2": 2, "vec3": 3, "vec4": 4,
    "mat2": 5, "mat2x3": 6, "mat2x4": 7, "mat3x2": 9, "mat3": 8, "mat3x4": 10,
    "mat4x2": 12, "mat4x3": 13, "mat4": 11,
    "int": 14, "ivec2": 15, "ivec3": 16, "ivec4": 17,
    "uint": 18, "uvec2": 19, "uvec3": 20, "uvec4": 21,
    "sampler2D": 40, "samplerCube": 41, "samplerExternalOES": 42, "image2D": 43,
}
STRUCT_TYPE = 0
IMAGE_FORMATS = {"rgba8": 1, "rgba16f": 2, "rgba32f": 3, "r32f": 4, "r8": 5, "rg8": 6}
IMAGE_READ_ONLY = 1
IMAGE_WRITE_ONLY = 2
VARIANT_UNIFORM_BLOCKS = 1


class PackError(Exception):
    pass


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise PackError("%s failed:\n%s" % (" ".join(command), result.stdout))
    return result.stdout


class Payload:
    def __init__(self):
        self.data = bytearray()

    def i16(self, value):
        if not -32768 <= value <= 32767:
            raise PackError("value %d does not fit 16 bits" % value)
        self.data += struct.pack("<h", value)

    def i32(self, value):
        self.data += struct.pack("<i", value)

    def boolean(self, value):
        self.data += b"\1" if value else b"\0"

    def bytes(self, value):
        if isinstance(value, str):
            value = value.encode("utf-8")
        self.data += struct.pack("<I", len(value)) + value

    def count(self, items):
        if len(items) > 32767:
            raise PackError("more than 32767 entries")
        self.i16(len(items))

    def dimensions(self, dims):
        self.count(dims)
        for dim in dims:
            self.i32(dim)


def type_code(type_name, types):
    if type_name in types:
        return STRUCT_TYPE
    normalized = {"mat2x2": "mat2", "mat3x3": "mat3", "mat4x4": "mat4"}.get(type_name, type_name)
    if normalized not in TYPE_CODES:
        raise PackError("no code for the type %s" % type_name)
    return TYPE_CODES[normalized]


def write_variable(out, variable, types):
    out.bytes(variable["name"])
    out.i16(type_code(variable["type"], types))
    out.i16(variable.get("location", -1))
    out.i16(variable.get("binding", -1))
    out.i16(variable.get("set", -1))
    image_format = variable.get("format")
    if image_format is not None and image_format not in IMAGE_FORMATS:
        raise PackError("no code for the image format %s" % image_format)
    out.i16(IMAGE_FORMATS.get(image_format, 0))
    flags = (IMAGE_READ_ONLY if variable.get("readonly") else 0) | \
            (IMAGE_WRITE_ONLY if variable.get("writeonly") else 0)
    out.i32(flags)
    out.dimensions(variable.get("array", []))


def member_size(member, types):
    """Bytes one member covers in its block."""
    name = member["type"]
    dims = member.get("array", [])
    if dims:
        count = 1
        for dim in dims:
            count *= dim
        return count * member["array_stride"]
    if name in types:
        fields = types[name]["members"]
        end = max((f["offset"] + member_size(f, types) for f in fields), default=0)
        return (end + 15) // 16 * 16
    match = re.fullmatch(r"[iu]?(?:vec([234])|(float|int|uint))", name)
    if match:
        return 4 * int(match.group(1) or 1)
    match = re.fullmatch(r"mat([234])(?:x([234]))?", name)
    if match:
        columns = int(match.group(1))
        rows = int(match.group(2) or columns)
        return (rows if member.get("row_major") else columns) * member["matrix_stride"]
    raise PackError("no size for the member type %s" % name)


def write_members(out, members, types):
    out.count(members)
    for member in members:
        out.bytes(member["name"])
        out.i16(type_code(member["type"], types))
        out.i32(member["offset"])
        out.i32(member_size(member, types))
        out.dimensions(member.get("array", []))
        out.i16(member.get("array_stride", 0))
        out.i16(member.get("matrix_stride", 0))
        out.boolean(member.get("row_major", False))
        nested = types[member["type"]]["members"] if member["type"] in types else []
        write_members(out, nested, types)


def instance_names(source):
    """Block name -> instance name of every uniform and buffer block."""
    found = re.findall(r"\b(?:uniform|buffer)\s+(\w+)\s*\{[^}]*\}\s*(\w+)\s*;", source)
    return dict(found)


def write_blocks(out, blocks, types, instances):
    out.count(blocks)
    for block in blocks:
        if block["name"] not in instances:
            raise PackError("the block %s has no instance name" % block["name"])
        out.bytes(block["name"])
        out.bytes(instances[block["name"]])
        out.i32(block["block_size"])
        out.i16(block.get("binding", -1))
        out.i16(block.get("set", -1))
        write_members(out, types[block["type"]]["members"], types)


def translate(tools, spirv, version, es, keep_blocks):
    command = [tools.spirv_cross, spirv, "--version", str(version), "--es" if es else "--no-es",
               "--no-420pack-extension"]
    if not keep_blocks:
        command.append("--glsl-emit-ubo-as-plain-uniforms")
    text = run(command)
    return without_instance_names(text) if keep_blocks and (version, es) == (140, False) else text


def without_instance_names(text):
    """GLSL 1.40 has uniform blocks but no instance names: the blocks lose
    theirs and their members are named directly, which must then name nothing
    else."""
    blocks = re.findall(r"\buniform\s+\w+\s*\{([^}]*)\}\s*(\w+)\s*;", text)
    for body, instance in blocks:
        for member in re.findall(r"(\w+)\s*(?:\[[^\]]*\])?\s*;", body):
            # Outside the declaration, the member may appear only after "instance.".
            uses = re.findall(r"(\w+\.)?\b%s\b" % member, text.replace(body, ""))
            if any(prefix != instance + "." for prefix in uses):
                raise PackError("GLSL 1.40: the block member %s is also another name" % member)
        text = re.sub(r"(\}\s*)%s(\s*;)" % instance, r"\1\2", text)
        text = re.sub(r"\b%s\." % instance, "", text)
    return text


def read_with_includes(path):
    """The source with each `#include "name"` line replaced by that file's text
    (found beside the including file), as glslang sees it."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    folder = os.path.dirname(path)
    return re.sub(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"[^\n]*$',
                  lambda match: read_with_includes(os.path.join(folder, match.group(1))),
                  source, flags=re.MULTILINE)


def chosen_variants(source, stage):
    """The (version, GLSL ES) variants of the stage that the source asks for."""
    variants = COMPUTE_VARIANTS if stage == "comp" else GRAPHICS_VARIANTS
    marks = DIALECTS_MARK.findall(source)
    if not marks:
        return variants
    if stage == "comp" or len(marks) > 1:
        raise PackError("one dialects line, and only for vertex and fragment stages")
    names = {("%des" % version if es and version != 100 else str(version)): (version, es)
             for version, es in variants}
    asked = marks[0].split()
    unknown = [name for name in asked if name not in names]
    if unknown or not asked:
        raise PackError("unknown dialects %s (known: %s)" % (" ".join(unknown) or "(none)",
                                                            " ".join(names)))
    return [variant for variant in variants if any(names[name] == variant for name in asked)]


def pack(tools, source_path):
    stage = os.path.splitext(source_path)[1].lstrip(".")
    if stage not in STAGES:
        raise PackError("%s: the name must end in .vert, .frag or .comp" % source_path)
    source = read_with_includes(source_path)
    real_blocks = REAL_BLOCKS_MARK in source

    with tempfile.TemporaryDirectory() as scratch:
        spirv = os.path.join(scratch, "stage.spv")
        run([tools.glslang, "-G", "-S", stage, "-o", spirv, source_path])
        reflection = json.loads(run([tools.spirv_cross, spirv, "--reflect"]))
        variants = []
        for version, es in chosen_variants(source, stage):
            keep_blocks = real_blocks and (version, es) in REAL_BLOCK_VERSIONS
            text = translate(tools, spirv, version, es, keep_blocks)
            variants.append((version, es, text, VARIANT_UNIFORM_BLOCKS if keep_blocks else 0))

    types = reflection.get("types", {})
    instances = instance_names(source)
    out = Payload()
    out.i16(1)
    out.i16(STAGES[stage])
    for key in ("inputs", "outputs"):
        variables = reflection.get(key, [])
        out.count(variables)
        for variable in variables:
            write_variable(out, variable, types)
    write_blocks(out, reflection.get("ubos", []), types, instances)
    out.count(reflection.get("push_constants", []))
    write_blocks(out, reflection.get("ssbos", []), types, instances)
    for key in ("textures", "images"):
        variables = reflection.get(key, [])
        out.count(variables)
        for variable in variables:
            write_variable(out, variable, types)
    local_size = reflection["entryPoints"][0].get("workgroup_size", [0, 0, 0])
    for size in local_size:
        out.i32(size)
    out.count(variants)
    for version, es, text, flags in variants:
        out.i32(1)
        out.i32(version)
        out.i32(1 if es else 0)
        out.bytes(text)
        out.bytes("main")
        out.i32(flags)
    out.i16(0)
    payload = bytes(out.data)
    return struct.pack(">I", len(payload)) + zlib.compress(payload, 9)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--glslang", default="glslangValidator")
    parser.add_argument("--spirv-cross", dest="spirv_cross", default="spirv-cross")
    parser.add_argument("source")
    parser.add_argument("output")
    args = parser.parse_args()
    try:
        packed = pack(args, args.source)
    except PackError as error:
        print("ek_pack_shaders: %s" % error, file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(packed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
