/*
 * Covers the description a graphics pipeline is built from: its defaults, its setters, its
 * validation and the filtering of vertex attributes. The render target format given at
 * construction fixes how many blend states and colour masks there are, and the setters work within
 * that number. Validation looks at the shader stages and logs one warning when it refuses. The
 * attribute filter compares each attribute with the number of buffer layouts and with the inputs
 * in the vertex shader's reflection.
 */
#include "engine/render/api/XraGraphicsPipelineDesc.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

namespace {

// Builds a shader by hand, without loading a packed file. With `withVariant` false it has a
// reflection but no source, which validation treats as an invalid shader.
CXraRef<CXraShader> shaderWith(std::vector<SXraShaderVariable> inputs, bool withVariant = true)
{
    auto shader = CXraRef<CXraShader>::Adopt(new CXraShader);
    auto* reflection = new CXraShaderDesc;
    reflection->inputs = std::move(inputs);
    shader->SetReflection(reflection);
    // SetReflection holds its own reference, so the one from `new` is given back here.
    reflection->release();
    if (withVariant)
        shader->SetVariant({XraShaderSourceGlsl, 150, 0}, {"#version 150\n", "main", 0});
    return shader;
}

SXraShaderVariable input(int32_t location, int32_t type)
{
    SXraShaderVariable variable;
    variable.location = location;
    variable.type = type;
    return variable;
}

} // namespace

TEST(XraGraphicsPipelineDesc, DefaultsFollowTheTargetFormat)
{
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::MakeFromList({0, 9}, -1, -1, 0));
    // Two colour formats went in, so there are two masks and, below, two blend states.
    EXPECT_EQ(desc.colorWriteMasks, (std::vector<uint32_t>{15, 15}));
    ASSERT_EQ(desc.blendStates.size(), 2u);
    for (const SXraBlendState& blend : desc.blendStates)
        EXPECT_EQ(blend.enable, 0);
    EXPECT_EQ(desc.sampleCount, 1);
    EXPECT_EQ(desc.depthTestEnable, 0);
    // Depth writing is on although the test is off, so a caller who only enables the test gets a
    // less-than comparison that also writes.
    EXPECT_EQ(desc.depthWriteEnable, 1);
    EXPECT_EQ(desc.depthCompareOperation, XraCompareLess);
    EXPECT_EQ(desc.stencilReadMask, 0xFFFFFFFFu);
    EXPECT_EQ(desc.stencilWriteMask, 0xFFFFFFFFu);
    // Both faces start with a comparison that always passes and operations that keep the stored
    // value, so the default stencil state changes nothing.
    for (const SXraStencilFaceDesc* face : {&desc.backFaceStencil, &desc.frontFaceStencil}) {
        EXPECT_EQ(face->compareOperation, XraCompareAlways);
        EXPECT_EQ(face->failOperation, XraStencilKeep);
        EXPECT_EQ(face->depthFailOperation, XraStencilKeep);
        EXPECT_EQ(face->passOperation, XraStencilKeep);
    }
    EXPECT_EQ(desc.primitiveTopology, XraTriangleStrip);
    EXPECT_EQ(desc.cullMode, XraCullNone);
    for (const SXraShaderStage& stage : desc.stages)
        EXPECT_EQ(stage.stage, XraStageNone);

    // Differs from the default in `enable` and the factors, so a write to the wrong slot would
    // show.
    SXraBlendState additive{1,           XraBlendOne, XraBlendOne, XraBlendAdd,
                            XraBlendOne, XraBlendOne, XraBlendAdd};
    desc.SetBlendState(2, additive); // beyond the two formats: ignored
    // Index -1 is ignored like index 2 above. Neither call may grow the lists or touch a
    // neighbour, so slot 0 keeps mask 15 and only slot 1 becomes 8.
    desc.SetColorWriteMask(-1, 1);
    desc.SetColorWriteMask(1, 8);
    desc.SetBlendState(1, additive);
    EXPECT_EQ(desc.blendStates.size(), 2u);
    EXPECT_EQ(desc.blendStates[0].enable, 0);
    EXPECT_EQ(desc.blendStates[1].srcColorFactor, XraBlendOne);
    EXPECT_EQ(desc.colorWriteMasks, (std::vector<uint32_t>{15, 8}));

    SXraShaderStage fragment;
    fragment.stage = XraStageFragment;
    desc.SetShaderStage(fragment);
    SXraShaderStage unknown;
    // A stage goes into the slot of its own number. The value 3 must not end up in the compute
    // slot, which stays XraStageNone.
    unknown.stage = 3;
    desc.SetShaderStage(unknown);
    EXPECT_EQ(desc.stages[XraStageFragment].stage, XraStageFragment);
    EXPECT_EQ(desc.stages[XraStageCompute].stage, XraStageNone);
}

TEST(XraGraphicsPipelineDesc, ValidationWantsLoadedShadersAndAVertexStage)
{
    // Serves as both vertex and fragment shader in the first case, so validation does not ask
    // whether a shader was made for the stage it is set on.
    const auto loaded = shaderWith({});
    const auto empty = shaderWith({}, false);
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, CXraShader*>> stages;
        const char* warning; // null: valid
    };
    // A single bad stage is enough to refuse the whole description, even beside a good vertex
    // stage. An empty description gets the same warning as one with only a fragment stage.
    const Case cases[] = {
        {"vertex and fragment",
         {{XraStageVertex, loaded.Get()}, {XraStageFragment, loaded.Get()}},
         nullptr},
        {"vertex only", {{XraStageVertex, loaded.Get()}}, nullptr},
        {"fragment only",
         {{XraStageFragment, loaded.Get()}},
         "Cannot build a graphics pipeline without a vertex stage!"},
        {"stage without a shader",
         {{XraStageVertex, loaded.Get()}, {XraStageFragment, nullptr}},
         "Invalid shader passed to graphics pipeline!"},
        {"shader without variants",
         {{XraStageVertex, empty.Get()}},
         "Invalid shader passed to graphics pipeline!"},
        {"nothing", {}, "Cannot build a graphics pipeline without a vertex stage!"},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(0, -1, -1, 0));
        // The table holds plain pointers owned by `loaded` and `empty`, so the reference is made
        // with the constructor and not with Adopt, which would take over a reference the table
        // does not have.
        for (const auto& [stage, shader] : c.stages)
            desc.SetShaderStage({stage, CXraRef<CXraShader>(shader), 0});
        EXPECT_EQ(XraValidateGraphicsPipelineDesc(desc), c.warning == nullptr) << c.name;
        // Compares the whole log, so a refusal must give exactly one message and a valid
        // description none.
        EXPECT_EQ(log.messages(), c.warning ? Calls{std::string(c.warning) + "\n"} : Calls{})
            << c.name;
    }
}

// Which attributes survive against a vertex shader with inputs vec3 at 0,
// vec2 at 1, uvec4 at 2 and ivec2 at 3, over two buffer layouts.
TEST(XraVertexLayout, AttributesMustMatchALayoutAndAnInputOfTheirType)
{
    const auto shader = shaderWith({input(0, XraTypeVec3), input(1, XraTypeVec2),
                                    input(2, XraTypeUVec4), input(3, XraTypeIVec2)});
    struct Case {
        const char* name;
        SXraVertexAttribute attribute;
        bool kept;
    };
    // In each attribute the first number is the format, the third the buffer and the fourth the
    // input location. Adding n to a base format adds n components, so XraVertexUByteNorm + 1 has
    // two and fits a vec2. Component count and signedness must agree with the input, but width
    // need not: unsigned shorts and unsigned ints both fit the uvec4.
    const Case cases[] = {
        {"float3 on vec3", {XraVertexFloat3, 0, 0, 0, 0}, true},
        {"float4 on vec3", {XraVertexFloat4, 0, 0, 0, 0}, false},
        {"normalised bytes on vec2", {XraVertexUByteNorm + 1, 12, 1, 1, 0}, true},
        {"float2 on vec2 in buffer 1", {XraVertexFloat2, 0, 1, 1, 0}, true},
        {"unsigned shorts on uvec4", {XraVertexUShort + 3, 0, 0, 2, 0}, true},
        {"unsigned ints on uvec4", {XraVertexUInt + 3, 0, 0, 2, 0}, true},
        {"signed ints on uvec4", {XraVertexInt + 3, 0, 0, 2, 0}, false},
        {"signed ints on ivec2", {XraVertexInt + 1, 0, 0, 3, 0}, true},
        {"float2 on ivec2", {XraVertexFloat2, 0, 0, 3, 0}, false},
        {"no such input", {XraVertexFloat3, 0, 0, 7, 0}, false},
        {"buffer 2 of 2", {XraVertexFloat3, 0, 2, 0, 0}, false},
        {"negative buffer", {XraVertexFloat3, 0, -1, 0, 0}, false},
        {"unknown format", {20, 0, 0, 0, 0}, false},
    };
    std::vector<SXraVertexAttribute> all;
    std::vector<int32_t> keptOffsets;
    for (const Case& c : cases) {
        std::vector<SXraVertexAttribute> one{c.attribute};
        // The 2 is the number of buffer layouts, so buffers 0 and 1 exist and both 2 and -1 are
        // dropped.
        XraFilterVertexAttributes(one, 2, shader->GetReflection());
        EXPECT_EQ(one.size(), c.kept ? 1u : 0u) << c.name;
        SXraVertexAttribute tagged = c.attribute;
        // Tags the attribute with its index in `all`, taken before the push. The filter carries
        // the field along unread, so the tags tell which entries survived: 0, 2, 3, 4, 5 and 7.
        tagged.reserved = int32_t(all.size());
        all.push_back(tagged);
        if (c.kept)
            keptOffsets.push_back(tagged.reserved);
    }
    // Filtering a whole list keeps the survivors in order.
    XraFilterVertexAttributes(all, 2, shader->GetReflection());
    std::vector<int32_t> survivors;
    for (const SXraVertexAttribute& attribute : all)
        survivors.push_back(attribute.reserved);
    EXPECT_EQ(survivors, keptOffsets);

    std::vector<SXraVertexAttribute> withoutReflection{{XraVertexFloat3, 0, 0, 0, 0}};
    // The same attribute passes as the first case above. Without a reflection there is no input to
    // match, so the filter drops it.
    XraFilterVertexAttributes(withoutReflection, 2, nullptr);
    EXPECT_TRUE(withoutReflection.empty());
}
