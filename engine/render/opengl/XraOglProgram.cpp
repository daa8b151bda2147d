/*
 * Answers by linear search what reflection recorded in a program, matching a uniform location or
 * the binding number of a uniform block.
 */
#include "engine/render/opengl/XraOglProgram.h"

#include <algorithm>

bool SXraOglProgram::HasEmulatedUniform(GLint location) const
{
    return std::any_of(
        emulatedUniforms.begin(), emulatedUniforms.end(),
        [location](const SXraOglEmulatedUniform& u) { return u.location == location; });
}

bool SXraOglProgram::HasRealBlock(uint32_t binding) const
{
    // Compares the second of each pair, the binding number, not GL's block index.
    return std::any_of(
        blockBindings.begin(), blockBindings.end(),
        [binding](const std::pair<GLuint, uint32_t>& b) { return b.second == binding; });
}
