#pragma once

#include "engine/render/opengl/XraOglFunctions.h"
#include "engine/render/opengl/XraOglProgram.h"

struct SXraShaderBlock;

// Enters the members of `block` as plain uniforms of the program, named
// "<instance>.<member>" (structs expanded, arrays of structs per element).
// Used for variants without real blocks and for blocks the linker dropped.
void XraReflectEmulatedUniforms(const SXraOglFunctions& gl, SXraOglProgram& program,
                                const SXraShaderBlock& block);

// Sends the uniforms emulating the block bound at `binding`, read from the
// std140 bytes [block, block + blockSize). Single scalars and vectors go to
// GL only when they changed; arrays and matrices are repacked tight and
// always sent. Unsigned uniforms need `unsignedUniforms` (GL 3 or later).
void XraSendEmulatedUniforms(const SXraOglFunctions& gl, SXraOglProgram& program, uint32_t binding,
                             const unsigned char* block, int32_t blockSize, bool unsignedUniforms);
