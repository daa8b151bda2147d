#pragma once

#include "engine/render/opengl/XraOglGL.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One member of a uniform block that the program has as a plain uniform: the
// value lives in the block's buffer at `offset` and goes to `location`.
struct SXraOglEmulatedUniform {
    int32_t type = 0;
    GLint location = -1;
    uint32_t binding = 0;
    int32_t offset = 0;
    int32_t size = 0;
    // 0 for a single value.
    int32_t arrayLength = 0;
};

// The last value sent to one uniform location: 1 to 4 components.
struct SXraOglUniformValue {
    int32_t components = 0;
    uint32_t words[4] = {};
};

// A linked GL program shared by every pipeline built from the same stage
// sources, with what reflection found in it.
struct SXraOglProgram {
    int32_t useCount = 1;
    // The program key: the hexadecimal digest of the stage sources.
    std::string key;
    GLuint program = 0;
    std::vector<SXraOglEmulatedUniform> emulatedUniforms;
    // Kept with the program, so that unchanged values are not sent again in
    // later commits.
    std::unordered_map<GLint, SXraOglUniformValue> uniformValues;
    // (GL block index, binding number) of the real uniform blocks.
    std::vector<std::pair<GLuint, uint32_t>> blockBindings;
    // (uniform location, binding number) of the samplers.
    std::vector<std::pair<GLint, uint32_t>> samplerUniforms;

    bool HasEmulatedUniform(GLint location) const;
    // The block index bound to `binding`, or false.
    bool HasRealBlock(uint32_t binding) const;
};
