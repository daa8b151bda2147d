/*
 * Describes what one shader stage exposes as plain data: variables, blocks and push constants,
 * gathered in vectors by one reference-counted object. The structs check nothing themselves, so
 * whoever fills them keeps the values consistent. Names are byte arrays, and type codes are stored
 * as plain integers.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>
#include <vector>

// Reflection type codes of shader variables and block members.
enum EXraShaderType : int32_t {
    // The codes have gaps (5, 8, 11 for the matrices), so they cannot index a dense table.
    XraTypeFloat = 1,
    XraTypeVec2 = 2,
    XraTypeVec3 = 3,
    XraTypeVec4 = 4,
    XraTypeMat2 = 5,
    XraTypeMat3 = 8,
    XraTypeMat4 = 11,
    XraTypeInt = 14,
    XraTypeIVec2 = 15,
    XraTypeIVec3 = 16,
    XraTypeIVec4 = 17,
    XraTypeUInt = 18,
    XraTypeUVec2 = 19,
    XraTypeUVec3 = 20,
    XraTypeUVec4 = 21,
    XraTypeSampler2D = 40,
};

// A stage input or output, a sampler or a storage image.
struct SXraShaderVariable {
    CEkByteArray name;
    int32_t type = 0;
    // The three numbers below start at -1 because 0 is a usable binding number and could not mean
    // unset.
    int32_t location = -1;
    int32_t binding = -1;
    int32_t descriptorSet = -1;
    int32_t imageFormat = 0;
    int32_t imageFlags = 0;
    std::vector<int32_t> arrayDims;
};

struct SXraShaderBlockMember {
    CEkByteArray name;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t size = 0;
    std::vector<int32_t> arrayDims;
    int32_t arrayStride = 0;
    int32_t matrixStride = 0;
    bool rowMajor = false;
    // Members nest to any depth, so code that walks a block has to recurse.
    std::vector<SXraShaderBlockMember> structMembers;
};

struct SXraShaderBlock {
    CEkByteArray blockName;
    CEkByteArray instanceName;
    int32_t size = 0;
    int32_t binding = -1;
    int32_t descriptorSet = -1;
    std::vector<SXraShaderBlockMember> members;
};

struct SXraPushConstantBlock {
    CEkByteArray name;
    int32_t size = 0;
    std::vector<SXraShaderBlockMember> members;
};

// What one compiled shader stage declares.
class CXraShaderDesc : public CEkRefCountedObjBase {
public:
    // Whether it declares anything at all.
    bool IsValid() const
    {
        // localSize is not consulted: a description with nothing but a local size set answers
        // false.
        return !inputs.empty() || !outputs.empty() || !uniformBlocks.empty() ||
               !pushConstantBlocks.empty() || !storageBlocks.empty() ||
               !combinedImageSamplers.empty() || !storageImages.empty();
    }

    std::vector<SXraShaderVariable> inputs;
    std::vector<SXraShaderVariable> outputs;
    std::vector<SXraShaderBlock> uniformBlocks;
    std::vector<SXraPushConstantBlock> pushConstantBlocks;
    std::vector<SXraShaderBlock> storageBlocks;
    std::vector<SXraShaderVariable> combinedImageSamplers;
    std::vector<SXraShaderVariable> storageImages;
    int32_t localSize[3] = {0, 0, 0};
};
