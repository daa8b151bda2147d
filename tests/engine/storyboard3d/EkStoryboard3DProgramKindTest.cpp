// The packed 3D shading programs against their description: the dialects
// each collection carries, the collections' own reflection, and what GL
// reflects of every uniform block in every dialect on llvmpipe.
#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"

#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/api/XraVertexLayout.h"
#include "engine/render/opengl/XraOglPipelineState.h"
#include "engine/render/opengl/XraOglProgram.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"
#include "tests/engine/storyboard3d/shaders/EkStoryboard3DProgramRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using Kind = EkStoryboard3DProgramKind;

// Decides which vertex dialects are expected and which kinds may be skipped in the GL test. A new
// kind with bone attributes has to be added here, or both would expect the boneless set.
bool hasBones(Kind kind)
{
    return kind == Kind::BoneAnimationNoShading || kind == Kind::BoneAnimationStandardShading ||
           kind == Kind::BoneAnimationAdvancedShading;
}

// One GLSL dialect: the key its variant is looked up by, the context it compiles in, and how its
// uniform blocks reach GL.
struct SDialect {
    const char* name;
    SXraShaderKey key;
    // Where llvmpipe compiles it.
    int32_t profileFlags;
    // True where the variant keeps its uniform blocks. Where false, the members are plain uniforms
    // that the engine feeds one by one from their offsets in the block.
    bool realBlocks;
};

// The order matters: the GL test takes entry 1 as the 1.20 form when it has to pair an older
// vertex stage with a 1.40 fragment stage.
const SDialect kDialects[] = {
    {"100", {XraShaderSourceGlsl, 100, XraShaderKeyGlslEs}, EkOpenGLES2Profile, false},
    {"120", {XraShaderSourceGlsl, 120, 0}, 0, false},
    {"140", {XraShaderSourceGlsl, 140, 0}, 0, true},
    {"150", {XraShaderSourceGlsl, 150, 0}, EkOpenGLCoreProfile, true},
    {"300 es", {XraShaderSourceGlsl, 300, XraShaderKeyGlslEs}, EkOpenGLES2Profile, true},
};
// A version the packer leaves out, lying between two it carries. Looking it up must find nothing,
// which shows that FindVariant does not settle for the nearest version such as 1.20.
const SXraShaderKey kGlsl130 = {XraShaderSourceGlsl, 130, 0};

// The dialects the packer gives each stage: vertex stages without bones
// 100, 120, 150 and 300 es; bone vertex stages 140, 150 and 300 es;
// fragment stages 100, 120, 140, 150 and 300 es.
std::set<std::string> expectedDialects(Kind kind, int32_t stage)
{
    // Bones play no part here, so the stage is tested before the kind.
    if (stage == XraStageFragment)
        return {"100", "120", "140", "150", "300 es"};
    if (hasBones(kind))
        return {"140", "150", "300 es"};
    return {"100", "120", "150", "300 es"};
}

// Loads the packed collection of one stage by the name in the program description. A stage other
// than XraStageVertex gets the fragment name, so callers should pass one of the two.
SXraShaderStage loadStage(Kind kind, int32_t stage)
{
    const SEkStoryboard3DProgramInfo& info = EkStoryboard3DProgramInfo(kind);
    return XraLoadShaderStage(
        CEkString(stage == XraStageVertex ? info.vertexStage : info.fragmentStage), stage, 0);
}

// Casts the numbers from 0 up to the count, so the enum has to stay contiguous from zero. The
// tests below also use these numbers as table indices.
std::vector<Kind> allKinds()
{
    std::vector<Kind> kinds;
    for (int32_t k = 0; k < kEkStoryboard3DProgramKindCount; ++k)
        kinds.push_back(static_cast<Kind>(k));
    return kinds;
}

TEST(EkStoryboard3DProgramKindTest, CollectionsCarryTheDialectsOfTheirStage)
{
    for (const Kind kind : allKinds())
        for (const int32_t stage : {XraStageVertex, XraStageFragment}) {
            SCOPED_TRACE("kind " + std::to_string(int(kind)) + " stage " + std::to_string(stage));
            const SXraShaderStage loaded = loadStage(kind, stage);
            ASSERT_TRUE(loaded.shader);
            std::set<std::string> carried;
            // An empty source means the collection lacks the dialect. Gathering the names in a set
            // and comparing it whole reports a dialect too many as well as a missing one.
            for (const SDialect& dialect : kDialects) {
                const SXraShaderVariant variant = loaded.shader->FindVariant(dialect.key);
                if (variant.source.isEmpty())
                    continue;
                carried.insert(dialect.name);
                // The flag tells the engine whether to bind a buffer or to emulate the block, so
                // it must agree with the dialect in both directions.
                EXPECT_EQ((variant.flags & XraShaderVariantUniformBlocks) != 0, dialect.realBlocks)
                    << dialect.name;
            }
            EXPECT_EQ(carried, expectedDialects(kind, stage));
            EXPECT_TRUE(loaded.shader->FindVariant(kGlsl130).source.isEmpty());
        }
}

// The Part's headline sizes and stream masks, and the layouts against the
// reflection packed with the stages.
TEST(EkStoryboard3DProgramKindTest, DescriptionMatchesThePackedReflection)
{
    // The three tables are indexed by the kind's number: kind 0 has a vertex block of 112 bytes, a
    // fragment block of 20 and stream mask 3. They hold eight entries and the loop does not check
    // bounds, so a ninth kind needs an entry in each of them.
    const int32_t vertexBlockSizes[] = {112, 300, 112, 224, 176, 412, 224, 176};
    const int32_t fragmentBlockSizes[] = {20, 20, 20, 404, 560, 404, 404, 560};
    const uint32_t streamMasks[] = {3, 2, 11, 7, 23, 2, 15, 31};
    EXPECT_EQ(kEkStoryboard3DMaxBones, 256);
    for (const Kind kind : allKinds()) {
        const auto k = size_t(kind);
        SCOPED_TRACE("kind " + std::to_string(k));
        const SEkStoryboard3DProgramInfo& info = EkStoryboard3DProgramInfo(kind);
        EXPECT_EQ(info.streamMask, streamMasks[k]);
        // The vertex block is taken by position, the fragment block by name. Reordering the blocks
        // in a description therefore breaks this line even if their contents stay the same.
        EXPECT_EQ(info.blocks.front().size, vertexBlockSizes[k]);
        const auto fragmentBlock =
            std::find_if(info.blocks.begin(), info.blocks.end(), [](const auto& block) {
                return std::string(block.name) == "FragmentUniformBlock";
            });
        ASSERT_NE(fragmentBlock, info.blocks.end());
        EXPECT_EQ(fragmentBlock->size, fragmentBlockSizes[k]);
        const SXraShaderStage vertex = loadStage(kind, XraStageVertex);
        const SXraShaderStage fragment = loadStage(kind, XraStageFragment);
        ASSERT_TRUE(vertex.shader && fragment.shader);
        // Shared by the blocks and the samplers below, since both draw on one range of binding
        // numbers. insert() returns false in second for a number already taken, so a clash between
        // a block and a sampler fails too.
        std::set<int32_t> bindings;
        for (const SEkStoryboard3DUniformBlock& block : info.blocks) {
            SCOPED_TRACE(block.name);
            EXPECT_TRUE(bindings.insert(block.binding).second);
            for (const SXraShaderStage* stage : {&vertex, &fragment}) {
                // Bit 1 of the mask stands for the vertex stage and bit 2 for the fragment stage.
                // A block with mask 3 must appear in both reflections, one with mask 1 in the
                // vertex stage alone.
                const bool reads = (block.stages & (stage == &vertex ? 1u : 2u)) != 0;
                const auto& packed = stage->shader->GetReflection()->uniformBlocks;
                // Matched by binding and not by name, so that a renamed block shows up as a name
                // mismatch below instead of as a missing block.
                const SXraShaderBlock* found = nullptr;
                for (const SXraShaderBlock& candidate : packed)
                    if (candidate.binding == block.binding)
                        found = &candidate;
                // Works both ways: a block the description assigns to the stage must be packed
                // there, and one it does not assign must be absent.
                ASSERT_EQ(found != nullptr, reads);
                if (!found)
                    continue;
                EXPECT_EQ(std::string(found->blockName.constData()), block.name);
                EXPECT_EQ(std::string(found->instanceName.constData()), block.instance);
                EXPECT_EQ(found->size, block.size);
                // The sizes have to agree before the members are compared by index; otherwise the
                // loop could read past the end of the packed list.
                ASSERT_EQ(found->members.size(), block.members.size());
                for (size_t m = 0; m < block.members.size(); ++m) {
                    EXPECT_EQ(std::string(found->members[m].name.constData()),
                              block.members[m].name);
                    EXPECT_EQ(found->members[m].offset, block.members[m].offset)
                        << block.members[m].name;
                }
            }
        }
        // Compared as sets of name and binding, so the order of the samplers does not matter but a
        // missing, extra or rebound one does. The packed side comes from the fragment stage.
        std::set<std::pair<std::string, int32_t>> samplers, packedSamplers;
        for (const SEkStoryboard3DSampler& sampler : info.samplers) {
            samplers.insert({sampler.name, sampler.binding});
            EXPECT_TRUE(bindings.insert(sampler.binding).second) << sampler.name;
        }
        for (const auto& sampler : fragment.shader->GetReflection()->combinedImageSamplers)
            packedSamplers.insert({sampler.name.constData(), sampler.binding});
        EXPECT_EQ(samplers, packedSamplers);

        // Every attribute of the layout is an input of the vertex stage at
        // its location, and the other way round.
        const SXraVertexLayout layout = EkStoryboard3DVertexLayout(kind);
        std::set<int32_t> locations, inputs;
        for (const SXraVertexAttribute& attribute : layout.attributes) {
            locations.insert(attribute.location);
            // Locations alone would not reveal an attribute that points at a buffer slot the
            // layout does not define.
            EXPECT_LT(attribute.bufferIndex, int32_t(layout.bufferLayouts.size()));
        }
        for (const auto& input : vertex.shader->GetReflection()->inputs)
            inputs.insert(input.location);
        EXPECT_EQ(locations, inputs);
    }
}

// Attribute locations and buffer slots of the Part's table, as name -> (location,
// slot) read through the vertex stage's input names.
TEST(EkStoryboard3DProgramKindTest, VertexLayoutsFollowTheStreamOrder)
{
    // The strides are in slot order, so their index is the slot number the attributes refer to.
    struct SExpected {
        Kind kind;
        std::vector<int32_t> strides;
        std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> attributes;
    };
    // Slots are numbered without gaps over the buffers a kind uses. The 48-byte bone buffer is
    // slot 2 without tangents but slot 3 behind them, and texCoordAttr moves from slot 1 to slot 0
    // where there is no position buffer. normalAttr has no buffer of its own: it shares the
    // 24-byte slot 0 with posAttr, and that stride stays 24 for kinds without normals.
    const SExpected cases[] = {
        {Kind::NoShading, {24, 8}, {{"posAttr", {0, 0}}, {"texCoordAttr", {1, 1}}}},
        {Kind::BicubicStandardShading, {8}, {{"texCoordAttr", {0, 0}}}},
        {Kind::BoneAnimationNoShading,
         {24, 8, 48},
         {{"posAttr", {0, 0}},
          {"texCoordAttr", {1, 1}},
          {"boneIndex1Attr", {2, 2}},
          {"boneIndex2Attr", {3, 2}},
          {"boneWeight1Attr", {4, 2}},
          {"boneWeight2Attr", {5, 2}}}},
        {Kind::AdvancedShading,
         {24, 8, 12},
         {{"posAttr", {0, 0}},
          {"texCoordAttr", {1, 1}},
          {"normalAttr", {2, 0}},
          {"tangentAttr", {3, 2}}}},
        {Kind::BoneAnimationAdvancedShading,
         {24, 8, 12, 48},
         {{"posAttr", {0, 0}},
          {"texCoordAttr", {1, 1}},
          {"normalAttr", {2, 0}},
          {"tangentAttr", {3, 2}},
          {"boneIndex1Attr", {4, 3}},
          {"boneIndex2Attr", {5, 3}},
          {"boneWeight1Attr", {6, 3}},
          {"boneWeight2Attr", {7, 3}}}},
    };
    for (const SExpected& expected : cases) {
        SCOPED_TRACE("kind " + std::to_string(int(expected.kind)));
        const SXraVertexLayout layout = EkStoryboard3DVertexLayout(expected.kind);
        std::vector<int32_t> strides;
        for (const SXraVertexBufferLayout& buffer : layout.bufferLayouts)
            strides.push_back(buffer.stride);
        EXPECT_EQ(strides, expected.strides);
        const auto inputs =
            loadStage(expected.kind, XraStageVertex).shader->GetReflection()->inputs;
        // With equal counts, an attribute of the layout that the expected list does not name
        // cannot slip through.
        ASSERT_EQ(layout.attributes.size(), expected.attributes.size());
        for (const auto& named : expected.attributes) {
            // The layout knows locations but no names, so the lookup takes two steps: name to
            // location through the vertex inputs, then location to slot through the layout. For
            // tangentAttr of AdvancedShading that gives location 3, then slot 2. A name that is
            // not found leaves -1, which matches no expected value.
            int32_t location = -1;
            for (const auto& input : inputs)
                if (named.first == input.name.constData())
                    location = input.location;
            EXPECT_EQ(location, named.second.first) << named.first;
            int32_t slot = -1;
            for (const SXraVertexAttribute& attribute : layout.attributes)
                if (attribute.location == location)
                    slot = attribute.bufferIndex;
            EXPECT_EQ(slot, named.second.second) << named.first;
        }
    }
}

// GL's own view of the blocks when the variant keeps them, and the engine's
// emulation of their members where it does not.
TEST(EkStoryboard3DProgramKindTest, GlReflectsTheBlockLayoutsInEveryDialect)
{
    for (const SDialect& dialect : kDialects) {
        SCOPED_TRACE(dialect.name);
        // Each dialect gets its own context, because the profile decides which GLSL versions
        // compile. Programs and function pointers must not outlive the pass of the loop they
        // belong to.
        XraOglTestContext context(dialect.profileFlags);
        ASSERT_TRUE(context);
        // These entry points are called further down for real blocks only, so the passes for 1.00
        // and 1.20 do not depend on the context offering them.
        auto blockIndex = context.gl<PFNGLGETUNIFORMBLOCKINDEXPROC>("glGetUniformBlockIndex");
        auto blockValue = context.gl<PFNGLGETACTIVEUNIFORMBLOCKIVPROC>("glGetActiveUniformBlockiv");
        auto uniformIndices = context.gl<PFNGLGETUNIFORMINDICESPROC>("glGetUniformIndices");
        auto uniformValues = context.gl<PFNGLGETACTIVEUNIFORMSIVPROC>("glGetActiveUniformsiv");
        for (const Kind kind : allKinds()) {
            SCOPED_TRACE("kind " + std::to_string(int(kind)));
            SXraShaderStage vertex = loadStage(kind, XraStageVertex);
            SXraShaderStage fragment = loadStage(kind, XraStageFragment);
            // Vertex stages without bones have no 1.40 form: a GL 3.1
            // context pairs their 1.20 form with the 1.40 fragment stage.
            const bool oldVertex = dialect.key.version == 140 && !hasBones(kind);
            // In the 1.40 pass a kind without bones looks up 1.20 for its vertex stage, while a
            // bone kind keeps 1.40. The fragment stage uses the dialect of the pass in either
            // case.
            const SXraShaderKey vertexKey = oldVertex ? kDialects[1].key : dialect.key;
            // With that substitute in place, what can still be absent is a bone vertex stage in
            // 1.00 or 1.20. Such a pair is skipped; a gap in a kind without bones fails first.
            if (vertex.shader->FindVariant(vertexKey).source.isEmpty()) {
                EXPECT_TRUE(hasBones(kind));
                continue;
            }
            // Both stages are narrowed before they go into the pipeline description, so that the
            // program is built from the dialect under test and not from another variant the
            // context would accept.
            EkKeepOnlyVariant(vertex, vertexKey);
            EkKeepOnlyVariant(fragment, dialect.key);
            SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::MakeFromList({0}, -1, -1, 0));
            desc.SetShaderStage(vertex);
            desc.SetShaderStage(fragment);
            desc.SetVertexLayout(EkStoryboard3DVertexLayout(kind));
            auto pipeline = XraTestPipeline(context.get(), desc);
            ASSERT_TRUE(pipeline && pipeline->IsValid());
            const SXraOglProgram* program = pipeline->GetProgram();
            for (const SEkStoryboard3DUniformBlock& block :
                 EkStoryboard3DProgramInfo(kind).blocks) {
                SCOPED_TRACE(block.name);
                // Matters for the mixed 1.40 program. A block read by the vertex stage alone comes
                // from 1.20 source and is emulated, while one the fragment stage reads is real,
                // even if the vertex stage reads it as well.
                const bool real =
                    dialect.realBlocks && (!oldVertex || (block.stages & XraStageFragmentBit));
                EXPECT_EQ(program->HasRealBlock(uint32_t(block.binding)), real);
                if (!real) {
                    // Every member is a plain uniform fed from its offset.
                    std::set<int32_t> offsets;
                    // One list holds the emulated uniforms of the whole program, so it is filtered
                    // by binding first; equal offsets in another block would otherwise hide a
                    // missing member.
                    for (const SXraOglEmulatedUniform& uniform : program->emulatedUniforms)
                        if (uniform.binding == uint32_t(block.binding))
                            offsets.insert(uniform.offset);
                    for (const SEkStoryboard3DBlockMember& member : block.members)
                        EXPECT_EQ(offsets.count(member.offset), 1u) << member.name;
                    continue;
                }
                const GLuint index = blockIndex(program->program, block.name);
                ASSERT_NE(index, GL_INVALID_INDEX);
                GLint size = 0;
                blockValue(program->program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
                // GL's size is compared with bufferSize(), not with the size field that the packed
                // reflection is checked against, such as the 20 bytes of a fragment block.
                EXPECT_EQ(size, block.bufferSize());
                for (const SEkStoryboard3DBlockMember& member : block.members) {
                    // Members of GLSL 1.40 blocks, which have no instance,
                    // go by their own names.
                    const std::string qualified = std::string(block.name) + "." + member.name;
                    // GL names a member of a block with an instance after the block, not the
                    // instance, and an array by its first element. A member m of block B is
                    // therefore tried as B.m, B.m[0], m and m[0].
                    const std::string spellings[] = {qualified, qualified + "[0]", member.name,
                                                     std::string(member.name) + "[0]"};
                    GLuint uniform = GL_INVALID_INDEX;
                    for (const std::string& spelling : spellings) {
                        const char* name = spelling.c_str();
                        // For an unknown name GL stores GL_INVALID_INDEX, so the next spelling
                        // gets its turn; once one is found the rest are passed over.
                        if (uniform == GL_INVALID_INDEX)
                            uniformIndices(program->program, 1, &name, &uniform);
                    }
                    ASSERT_NE(uniform, GL_INVALID_INDEX) << qualified;
                    // GL also reports -1 for a uniform outside a named block, so a member that
                    // ended up as a plain uniform fails the comparison.
                    GLint offset = -1;
                    uniformValues(program->program, 1, &uniform, GL_UNIFORM_OFFSET, &offset);
                    EXPECT_EQ(offset, member.offset) << qualified;
                }
            }
        }
    }
}

TEST(EkStoryboard3DProgramKindTest, ControlPointsWriteOnlyWhenFinite)
{
    // Twelve points of x, y and z. The values rise by 0.5 from -3, so no two are equal and a
    // misplaced point would show.
    float points[36];
    for (int32_t i = 0; i < 36; ++i)
        points[i] = float(i) * 0.5f - 3;
    CXraUniformBlockWriter writer;
    // A leading float puts the writer at byte 4, so the points have to be aligned up to byte 16
    // before the first one is written.
    writer.WriteFloat(1);
    ASSERT_TRUE(EkWriteStoryboard3DControlPoints(writer, points));
    // The block ends with the last point's z.
    EXPECT_EQ(writer.GetSize(), 16u + 11 * 16u + 12u);
    const auto* written = static_cast<const float*>(writer.GetData());
    // In floats, 4 skips the aligned start, 4 * 11 leads to the last point and 2 to its z: index
    // 50, the last of 51 floats, holding 14.5.
    EXPECT_EQ(written[4 + 4 * 11 + 2], points[35]);
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        // Element 20 is the z of the seventh point. A bad value in the middle shows that the check
        // covers more than the first point, and each pass overwrites the one before.
        points[20] = bad;
        CXraUniformBlockWriter refused;
        EXPECT_FALSE(EkWriteStoryboard3DControlPoints(refused, points));
        // A size of zero means the values are checked before anything is written, so a refusal
        // leaves no partial block behind.
        EXPECT_EQ(refused.GetSize(), 0u);
    }
}

// The addresses are compared, so the fallback must be the very entry of NoShading and not an equal
// copy. 8 is the first number past the last kind, and -1 covers the lower end.
TEST(EkStoryboard3DProgramKindTest, KindsOutsideTheRangeFallBackToNoShading)
{
    for (const int32_t value : {-1, 8, 1000})
        EXPECT_EQ(&EkStoryboard3DProgramInfo(static_cast<Kind>(value)),
                  &EkStoryboard3DProgramInfo(Kind::NoShading));
}

} // namespace
