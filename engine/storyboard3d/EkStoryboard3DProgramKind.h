#pragma once

// The eight GPU programs that draw 3D layers and scene meshes, as the
// pipeline side reads them: stage paths, vertex streams and locations,
// uniform blocks with their std140 layouts, and binding numbers. The kind is
// also the key of the per-kind uniform buffers.
#include <cstdint>
#include <vector>

class CXraUniformBlockWriter;
struct SXraVertexLayout;

enum class EkStoryboard3DProgramKind : int32_t {
    NoShading = 0,
    BicubicNoShading = 1,
    BoneAnimationNoShading = 2,
    StandardShading = 3,
    AdvancedShading = 4,
    BicubicStandardShading = 5,
    BoneAnimationStandardShading = 6,
    BoneAnimationAdvancedShading = 7,
};
constexpr int32_t kEkStoryboard3DProgramKindCount = 8;

// The bone palette is one 16384-byte block of mat4s shared by every kind,
// which caps a mesh at 256 bones.
constexpr int32_t kEkStoryboard3DBoneBlockSize = 16384;
constexpr int32_t kEkStoryboard3DMaxBones = kEkStoryboard3DBoneBlockSize / 64;
// The lights a shading stage evaluates.
constexpr int32_t kEkStoryboard3DMaxLights = 3;

struct SEkStoryboard3DBlockMember {
    const char* name;
    int32_t offset;
};

// A std140 uniform block of a program: GLSL block and instance names, the
// binding number, the stages reading it (1 vertex, 2 fragment) and its size.
struct SEkStoryboard3DUniformBlock {
    const char* name;
    const char* instance;
    int32_t binding;
    uint32_t stages;
    int32_t size;
    std::vector<SEkStoryboard3DBlockMember> members;

    // The bytes a buffer bound to the block must hold: GL counts a block's
    // data in whole vec4s (404 bytes of layout take 416), and a smaller
    // binding leaves the shader's reads undefined.
    int32_t bufferSize() const { return (size + 15) / 16 * 16; }
};

// A sampler of the fragment stage and its binding number.
struct SEkStoryboard3DSampler {
    const char* name;
    int32_t binding;
};

struct SEkStoryboard3DProgramInfo {
    // Engine resource paths of the packed stages.
    const char* vertexStage;
    const char* fragmentStage;
    // The mesh attribute flags the kind reads (EEk3DAttribute bits).
    uint32_t streamMask;
    std::vector<SEkStoryboard3DUniformBlock> blocks;
    std::vector<SEkStoryboard3DSampler> samplers;
};

// The description of `kind`; kinds outside 0..7 give that of NoShading.
const SEkStoryboard3DProgramInfo& EkStoryboard3DProgramInfo(EkStoryboard3DProgramKind kind);

// The vertex buffers and attributes the kind reads, in buffer-slot order:
// position and normal, texture coordinates, tangents, bone data (only the
// streams it needs, packed from slot 0).
SXraVertexLayout EkStoryboard3DVertexLayout(EkStoryboard3DProgramKind kind);

// Appends the twelve control points of a bicubic patch (36 floats, x y z of
// each in block order: upper-left end, backward, forward, then lower-left,
// lower-right and upper-right likewise) to the vertex block being written.
// A NaN or infinite coordinate writes nothing and returns false: the patch
// is not drawn.
bool EkWriteStoryboard3DControlPoints(CXraUniformBlockWriter& writer, const float points[36]);
