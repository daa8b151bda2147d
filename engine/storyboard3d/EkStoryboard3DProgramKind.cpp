/*
 * Builds a table of eight GPU programs once and answers from it which shader stages, vertex
 * streams, uniform blocks and samplers a kind uses. The member lists hold std140 offsets, and the
 * block builders add binding, stages and size to them. The vertex layout is derived from the
 * stream mask of the same table entry, so the two stay in step. Bicubic patches read no position
 * stream; their control points are written into the vertex block, behind its matrices. Offsets,
 * sizes and bindings have to agree with the GLSL of the packed stages.
 */
#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"

#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/api/XraVertexLayout.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Kind = EkStoryboard3DProgramKind;
using Members = std::vector<SEkStoryboard3DBlockMember>;

constexpr uint32_t kVertex = XraStageVertexBit;
constexpr uint32_t kFragment = XraStageFragmentBit;

// The twelve corner and tangent points of a bicubic patch, 16 bytes apart
// from `offset` on.
Members withControlPoints(Members members, int32_t offset)
{
    // EkWriteStoryboard3DControlPoints writes its floats in this same order, so the two must
    // change together. Each point is 12 bytes of data on a 16-byte step: from 112 the last one
    // starts at 112 + 11 * 16 = 288 and ends at 300, the size of the unlit patch block; from 224
    // the end is 412.
    static const char* const kPoints[] = {
        "upperLeftEndPt",     "upperLeftBwdCtlPt", "upperLeftFwdCtlPt",  "lowerLeftEndPt",
        "lowerLeftBwdCtlPt",  "lowerLeftFwdCtlPt", "lowerRightEndPt",    "lowerRightBwdCtlPt",
        "lowerRightFwdCtlPt", "upperRightEndPt",   "upperRightBwdCtlPt", "upperRightFwdCtlPt"};
    for (const char* point : kPoints) {
        members.push_back({point, offset});
        offset += 16;
    }
    return members;
}

// std140 stores a mat3 as three 16-byte columns, so texCoordMatrix covers 64 to 112. That end is
// both the size of the flat block and the offset where the control points of the unlit patch
// begin.
const Members kFlatVertexMembers = {{"mvpMatrix", 0}, {"texCoordMatrix", 64}};
// Used by the advanced kinds. It has no texCoordMatrix because their fragment block carries that
// matrix instead.
const Members kEyeSpaceMembers = {
    {"modelViewMatrix", 0}, {"normalMatrix", 64}, {"projectionMatrix", 112}};
// The eye-space members plus texCoordMatrix at 176, which ends at 224: the lit block size and the
// first control point of the lit patch.
const Members kLitVertexMembers = {{"modelViewMatrix", 0},
                                   {"normalMatrix", 64},
                                   {"projectionMatrix", 112},
                                   {"texCoordMatrix", 176}};

SEkStoryboard3DUniformBlock vertexBlock(const char* name, int32_t size, Members members)
{
    return {name, "ubufVert", 0, kVertex, size, std::move(members)};
}

// The kinds that share a fragment stage must get the same binding and layout here, since they load
// the same packed shader.
SEkStoryboard3DUniformBlock fragmentBlock(int32_t binding, int32_t size, Members members)
{
    return {"FragmentUniformBlock", "ubufFrag", binding, kFragment, size, std::move(members)};
}

SEkStoryboard3DUniformBlock noShadingFragmentBlock()
{
    return fragmentBlock(1, 20, {{"materialColor", 0}, {"rgbGain", 16}});
}

SEkStoryboard3DUniformBlock standardFragmentBlock()
{
    // A scalar may fill the last 4 bytes of a vec3 slot, which is why glossiness sits at 60, right
    // behind the 12 bytes of ambientColor. Each light array takes 48 bytes, three elements of 16,
    // so changing kEkStoryboard3DMaxLights shifts every offset after lightSourceColor.
    return fragmentBlock(3, 404,
                         {{"emittedColor", 0},
                          {"diffuseColor", 16},
                          {"specularColor", 32},
                          {"ambientColor", 48},
                          {"glossiness", 60},
                          {"opacity", 64},
                          {"rgbGain", 68},
                          {"lightCount", 72},
                          {"lightSourceType", 80},
                          {"lightSourceColor", 96},
                          {"lightSourcePos", 144},
                          {"lightSourceDir", 192},
                          {"lightSourceAttenuation", 240},
                          {"hasReflection", 288},
                          {"reflectionTexCoordMat", 304},
                          {"inverseNormalMat", 352},
                          {"reflectivity", 400}});
}

SEkStoryboard3DUniformBlock advancedFragmentBlock()
{
    // The lights come before the material colours here, unlike in the standard block, so offsets
    // cannot be carried over from one to the other. The last mat3 runs from 512 to 560, already a
    // multiple of 16, so bufferSize() adds nothing.
    return fragmentBlock(4, 560,
                         {{"texCoordMatrix", 0},
                          {"opacity", 48},
                          {"rgbGain", 52},
                          {"lightCount", 56},
                          {"lightSourceType", 64},
                          {"lightSourceColor", 80},
                          {"lightSourcePos", 128},
                          {"lightSourceDir", 176},
                          {"lightSourceAttenuation", 224},
                          {"emittedColor", 272},
                          {"diffuseColor", 288},
                          {"specularColor", 304},
                          {"ambientColor", 320},
                          {"glossiness", 332},
                          {"hasReflection", 336},
                          {"reflectionTexCoordMat", 352},
                          {"inverseNormalMat", 400},
                          {"reflectivity", 448},
                          {"hasSpecularMap", 452},
                          {"specularMapTexCoordMat", 464},
                          {"normalMapTexCoordMat", 512}});
}

// The binding is a parameter because the bone block takes whichever number the kind's other blocks
// and samplers leave free: 3 for the unlit and advanced kinds, 2 for the standard one.
SEkStoryboard3DUniformBlock boneBlock(int32_t binding)
{
    return {"BoneUniformBlock",           "ubufBone",           binding, kVertex,
            kEkStoryboard3DBoneBlockSize, {{"boneMatrices", 0}}};
}

// A block of one 4-byte value still needs a 16-byte buffer, as bufferSize() gives.
const SEkStoryboard3DUniformBlock kNormalSignBlock = {
    "NormalSignUniformBlock", "ubufNormalSign", 1, kVertex, 4, {{"normalSign", 0}}};
const SEkStoryboard3DUniformBlock kHasNormalBlock = {
    "HasNormalUniformBlock", "ubufHasNormal", 2, kVertex | kFragment, 4, {{"hasNormalMap", 0}}};

// Blocks and samplers of a program share one run of binding numbers. Here 0 and 1 are blocks, so
// the sampler takes 2; the standard samplers follow the fragment block at 3, the advanced ones the
// block at 4.
const std::vector<SEkStoryboard3DSampler> kUnlitSamplers = {{"texSampler", 2}};
const std::vector<SEkStoryboard3DSampler> kStandardSamplers = {{"texSampler", 4},
                                                               {"reflectionSampler", 5}};
const std::vector<SEkStoryboard3DSampler> kAdvancedSamplers = {
    {"texSampler", 5}, {"reflectionSampler", 6}, {"normalSampler", 7}, {"specularSampler", 8}};

constexpr uint32_t kPositions = Ek3DAttributePositions;
constexpr uint32_t kTexCoords = Ek3DAttributeTexCoords;
constexpr uint32_t kNormals = Ek3DAttributeNormals;
constexpr uint32_t kBones = Ek3DAttributeBones;
constexpr uint32_t kTangents = Ek3DAttributeTangents;

std::array<SEkStoryboard3DProgramInfo, kEkStoryboard3DProgramKindCount> makePrograms()
{
    const SEkStoryboard3DUniformBlock litVertex =
        vertexBlock("VertexUniformBlock", 224, kLitVertexMembers);
    const SEkStoryboard3DUniformBlock advancedVertex =
        vertexBlock("VertexUniformBlock", 176, kEyeSpaceMembers);
    const SEkStoryboard3DUniformBlock flatVertex =
        vertexBlock("VertexUniformBlock", 112, kFlatVertexMembers);
    // The entries are found by position, so their order must be that of EkStoryboard3DProgramKind.
    // A kind without bones leaves the number of its boned counterpart's bone block unused (2 for
    // standard, 3 for advanced), which lets both use one fragment stage.
    return {{
        {":/shaders/Storyboard3DNoShading.vert.xsc",
         ":/shaders/Storyboard3DNoShading.frag.xsc",
         kPositions | kTexCoords,
         {flatVertex, noShadingFragmentBlock()},
         kUnlitSamplers},
        {":/shaders/Storyboard3DBicubicNoShading.vert.xsc",
         ":/shaders/Storyboard3DNoShading.frag.xsc",
         kTexCoords,
         {vertexBlock("UniformBlock", 300, withControlPoints(kFlatVertexMembers, 112)),
          noShadingFragmentBlock()},
         kUnlitSamplers},
        {":/shaders/Storyboard3DBoneAnimationNoShading.vert.xsc",
         ":/shaders/Storyboard3DNoShading.frag.xsc",
         kPositions | kTexCoords | kBones,
         {flatVertex, noShadingFragmentBlock(), boneBlock(3)},
         kUnlitSamplers},
        {":/shaders/Storyboard3DStandardShading.vert.xsc",
         ":/shaders/Storyboard3DStandardShading.frag.xsc",
         kPositions | kTexCoords | kNormals,
         {litVertex, kNormalSignBlock, standardFragmentBlock()},
         kStandardSamplers},
        {":/shaders/Storyboard3DAdvancedShading.vert.xsc",
         ":/shaders/Storyboard3DAdvancedShading.frag.xsc",
         kPositions | kTexCoords | kNormals | kTangents,
         {advancedVertex, kNormalSignBlock, kHasNormalBlock, advancedFragmentBlock()},
         kAdvancedSamplers},
        {":/shaders/Storyboard3DBicubicStandardShading.vert.xsc",
         ":/shaders/Storyboard3DStandardShading.frag.xsc",
         kTexCoords,
         {vertexBlock("VertexUniformBlock", 412, withControlPoints(kLitVertexMembers, 224)),
          kNormalSignBlock, standardFragmentBlock()},
         kStandardSamplers},
        {":/shaders/Storyboard3DBoneAnimationStandardShading.vert.xsc",
         ":/shaders/Storyboard3DStandardShading.frag.xsc",
         kPositions | kTexCoords | kNormals | kBones,
         {litVertex, kNormalSignBlock, boneBlock(2), standardFragmentBlock()},
         kStandardSamplers},
        {":/shaders/Storyboard3DBoneAnimationAdvancedShading.vert.xsc",
         ":/shaders/Storyboard3DAdvancedShading.frag.xsc",
         kPositions | kTexCoords | kNormals | kTangents | kBones,
         {advancedVertex, kNormalSignBlock, kHasNormalBlock, boneBlock(3), advancedFragmentBlock()},
         kAdvancedSamplers},
    }};
}

} // namespace

const SEkStoryboard3DProgramInfo& EkStoryboard3DProgramInfo(EkStoryboard3DProgramKind kind)
{
    // Built on the first call, once even if threads race for it, and kept until the program ends,
    // so callers may hold on to the returned reference.
    static const auto programs = makePrograms();
    const auto index = static_cast<int32_t>(kind);
    return programs[index >= 0 && index < kEkStoryboard3DProgramKindCount ? size_t(index) : 0];
}

SXraVertexLayout EkStoryboard3DVertexLayout(EkStoryboard3DProgramKind kind)
{
    const uint32_t streams = EkStoryboard3DProgramInfo(kind).streamMask;
    std::vector<SXraVertexBufferLayout> buffers;
    std::vector<SXraVertexAttribute> attributes;
    // Locations follow the attribute order position, texture coordinate,
    // normal, tangent, bones; a kind without positions (the bicubic patch)
    // reads its surface parameters at location 0.
    int32_t location = 0;
    // Attaches the attribute to the buffer pushed last, so a buffer must be pushed before its
    // attributes are added. Every call also uses up one location.
    const auto add = [&](int32_t format, int32_t offset) {
        attributes.push_back({format, offset, int32_t(buffers.size()) - 1, location++, 0});
    };
    // The stride is 24 even for kinds that read no normals, because position and normal are
    // interleaved, 12 bytes each.
    if (streams & kPositions)
        buffers.push_back({24, XraStepPerVertex, 1});
    // Remembered because the normal is added after the texture coordinate buffer but lives in this
    // one. It is -1 for the patch kinds, which is never used: every kind with normals also has
    // positions.
    const int32_t positionSlot = int32_t(buffers.size()) - 1;
    if (streams & kPositions)
        add(XraVertexFloat3, 0);
    // Not conditional, as all eight kinds read this stream. For the patch kinds it becomes slot 0
    // and location 0.
    buffers.push_back({8, XraStepPerVertex, 1});
    add(XraVertexFloat2, 0);
    if (streams & kNormals)
        attributes.push_back({XraVertexFloat3, 12, positionSlot, location++, 0});
    if (streams & kTangents) {
        buffers.push_back({12, XraStepPerVertex, 1});
        add(XraVertexFloat3, 0);
    }
    if (streams & kBones) {
        // Relies on the format enum listing the one- to four-component variants in a row.
        constexpr int32_t kUShort4 = XraVertexUShort + 3;
        // Two groups of four shorts (16 bytes) and two of four floats (32 bytes) make the stride
        // of 48. With all streams present this is slot 3 at locations 4 to 7; for the unlit bone
        // kind it is slot 2 at locations 2 to 5.
        buffers.push_back({48, XraStepPerVertex, 1});
        add(kUShort4, 0);
        add(kUShort4, 8);
        add(XraVertexFloat4, 16);
        add(XraVertexFloat4, 32);
    }
    SXraVertexLayout layout;
    layout.SetBufferLayouts(buffers);
    layout.SetAttributes(attributes);
    return layout;
}

bool EkWriteStoryboard3DControlPoints(CXraUniformBlockWriter& writer, const float points[36])
{
    // All 36 values are checked before the first write, so a bad one cannot leave the block half
    // filled.
    if (!std::all_of(points, points + 36, [](float value) { return std::isfinite(value); }))
        return false;
    // One by one: an array would pad the last point to 16 bytes and overrun
    // the block, which ends 12 bytes after it.
    for (int32_t i = 0; i < 12; ++i)
        writer.WriteVec3(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    return true;
}
