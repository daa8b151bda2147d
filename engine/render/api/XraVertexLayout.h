#pragma once

#include <cstdint>
#include <vector>

class CXraShaderDesc;

enum EXraVertexStepFunction : int32_t { XraStepPerVertex = 0, XraStepPerInstance = 1 };

struct SXraVertexBufferLayout {
    int32_t stride = 0;
    int32_t stepFunction = XraStepPerVertex;
    // The instance divisor when stepping per instance.
    int32_t stepRate = 1;
};

// Attribute formats come in groups of four (one to four components): 0 to 3
// float, 4 to 7 normalised unsigned byte, 8 to 11 unsigned 16-bit, 12 to 15
// unsigned 32-bit, 16 to 19 signed 32-bit integers.
enum EXraVertexFormat : int32_t {
    XraVertexFloat = 0,
    XraVertexFloat2 = 1,
    XraVertexFloat3 = 2,
    XraVertexFloat4 = 3,
    XraVertexUByteNorm = 4,
    XraVertexUShort = 8,
    XraVertexUInt = 12,
    XraVertexInt = 16,
};

struct SXraVertexAttribute {
    int32_t format = XraVertexFloat;
    int32_t offset = 0;
    int32_t bufferIndex = 0;
    int32_t location = 0;
    // Kept with the attribute; the render API does not read it.
    int32_t reserved = 0;
};

struct SXraVertexLayout {
    std::vector<SXraVertexBufferLayout> bufferLayouts;
    std::vector<SXraVertexAttribute> attributes;

    template <typename Iterator>
    void SetBufferLayouts(Iterator first, Iterator last)
    {
        bufferLayouts.assign(first, last);
    }
    void SetBufferLayouts(const std::vector<SXraVertexBufferLayout>& layouts)
    {
        bufferLayouts = layouts;
    }
    template <typename Iterator>
    void SetAttributes(Iterator first, Iterator last)
    {
        attributes.assign(first, last);
    }
    void SetAttributes(const std::vector<SXraVertexAttribute>& list) { attributes = list; }
};

// Removes, keeping the order of the rest, every attribute that names no
// buffer layout, no input of the vertex shader, or an input of another type.
void XraFilterVertexAttributes(std::vector<SXraVertexAttribute>& attributes,
                               int32_t bufferLayoutCount, const CXraShaderDesc* vertexShaderDesc);
