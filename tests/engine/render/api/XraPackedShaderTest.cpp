// Shader collections packed at build time from tests/engine/render/shaders
// and served from the test program's own ":/shaders/" tree.
#include "engine/render/api/XraLoadShaderStage.h"

#include "engine/render/api/XraShader.h"
#include "tests/engine/render/api/XraGlslValidator.h"
#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps only the shader of the loaded stage. Callers assert that it is set before they use it.
CXraRef<CXraShader> load(const char* name, int32_t stage)
{
    return XraLoadShaderStage(CEkString(":/shaders/") + name, stage, 0).shader;
}

// Returns the first item of that name, or null. The pointer leads into the vector, so the caller
// must keep the shader that owns the reflection alive while using it.
template <typename Item>
const Item* named(const std::vector<Item>& items, const char* name)
{
    for (const Item& item : items)
        if (EkTestBytes(item.name) == name)
            return &item;
    return nullptr;
}

struct Member {
    const char* name;
    int32_t type, offset, size, arrayStride, matrixStride;
    std::vector<int32_t> dims;
};

// Compares by position, so the members must come in declaration order. A wrong count returns from
// this helper before the loop could index past the end, but the calling test goes on.
void expectMembers(const std::vector<SXraShaderBlockMember>& members,
                   const std::vector<Member>& expected)
{
    ASSERT_EQ(members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SXraShaderBlockMember& m = members[i];
        const Member& e = expected[i];
        EXPECT_EQ(EkTestBytes(m.name), e.name);
        EXPECT_EQ(m.type, e.type) << e.name;
        EXPECT_EQ(m.offset, e.offset) << e.name;
        EXPECT_EQ(m.size, e.size) << e.name;
        EXPECT_EQ(m.arrayStride, e.arrayStride) << e.name;
        EXPECT_EQ(m.matrixStride, e.matrixStride) << e.name;
        EXPECT_EQ(m.arrayDims, e.dims) << e.name;
        EXPECT_FALSE(m.rowMajor) << e.name;
    }
}

// The offsets follow the std140 rules. The vec2 is aligned to 8, so 4 bytes after the float stay
// unused. Each vec3 of the array takes 16 bytes, 48 for three, which puts the mat3 at 64. Its
// three columns of 16 bytes end at 112, and the mat4 adds 64 to reach the block size of 176.
const std::vector<Member> kQuadBlock = {
    {"scale", XraTypeFloat, 0, 4, 0, 0, {}},        {"offset", XraTypeVec2, 8, 8, 0, 0, {}},
    {"tints", XraTypeVec3, 16, 48, 16, 0, {3}},     {"colorMatrix", XraTypeMat3, 64, 48, 0, 16, {}},
    {"transform", XraTypeMat4, 112, 64, 0, 16, {}},
};

// `keyFlags` is part of the key a variant is looked up by: 1 for the ES dialects and 0 for desktop
// GLSL. `directive` is the line its source must start with.
struct Variant {
    int32_t version, keyFlags;
    const char* directive;
};
const Variant kGraphicsVariants[] = {
    {100, 1, "#version 100\n"}, {300, 1, "#version 300 es\n"}, {120, 0, "#version 120\n"},
    {130, 0, "#version 130\n"}, {140, 0, "#version 140\n"},    {150, 0, "#version 150\n"},
};

} // namespace

TEST(XraPackedShader, VertexStageReadsBackAsItsReflection)
{
    const CXraRef<CXraShader> shader = load("XraTestQuad.vert.xsc", XraStageVertex);
    ASSERT_TRUE(shader && shader->HasVariants());
    EXPECT_EQ(shader->GetStageCode(), XraShaderCodeVertex);
    const CXraShaderDesc* desc = shader->GetReflection();
    ASSERT_EQ(desc->inputs.size(), 2u);
    // Inputs are looked up by name, so their order in the reflection does not matter. They have a
    // location but no binding, which reads as -1.
    for (const auto& [name, location] : {std::make_pair("position", 0), {"texCoord", 1}}) {
        const SXraShaderVariable* input = named(desc->inputs, name);
        ASSERT_TRUE(input) << name;
        EXPECT_EQ(input->type, XraTypeVec2);
        EXPECT_EQ(input->location, location);
        EXPECT_EQ(input->binding, -1);
    }
    ASSERT_EQ(desc->outputs.size(), 1u);
    EXPECT_EQ(EkTestBytes(desc->outputs[0].name), "vTexCoord");
    ASSERT_EQ(desc->uniformBlocks.size(), 1u);
    const SXraShaderBlock& block = desc->uniformBlocks[0];
    EXPECT_EQ(EkTestBytes(block.blockName), "QuadBlock");
    EXPECT_EQ(EkTestBytes(block.instanceName), "quad");
    EXPECT_EQ(block.size, 176);
    EXPECT_EQ(block.binding, 0);
    EXPECT_EQ(block.descriptorSet, 0);
    expectMembers(block.members, kQuadBlock);
    EXPECT_TRUE(desc->combinedImageSamplers.empty());
}

TEST(XraPackedShader, FragmentStageListsItsSamplers)
{
    const CXraRef<CXraShader> shader = load("XraTestQuad.frag.xsc", XraStageFragment);
    ASSERT_TRUE(shader && shader->HasVariants());
    EXPECT_EQ(shader->GetStageCode(), XraShaderCodeFragment);
    const CXraShaderDesc* desc = shader->GetReflection();
    const SXraShaderVariable* image = named(desc->combinedImageSamplers, "image");
    const SXraShaderVariable* environment = named(desc->combinedImageSamplers, "environment");
    ASSERT_TRUE(image && environment);
    EXPECT_EQ(image->type, XraTypeSampler2D);
    EXPECT_EQ(image->binding, 1);
    EXPECT_EQ(environment->type, 41) << "samplerCube";
    EXPECT_EQ(environment->binding, 2);
    ASSERT_EQ(desc->uniformBlocks.size(), 1u);
    EXPECT_EQ(desc->uniformBlocks[0].size, 176);
    // The fragment stage must report the same layout as the vertex stage, since both are checked
    // against one table for the block.
    expectMembers(desc->uniformBlocks[0].members, kQuadBlock);
}

TEST(XraPackedShader, ComputeStageHasItsImageLocalSizeAndNestedMembers)
{
    const CXraRef<CXraShader> shader = load("XraTestFill.comp.xsc", XraStageCompute);
    ASSERT_TRUE(shader && shader->HasVariants());
    EXPECT_EQ(shader->GetStageCode(), XraShaderCodeCompute);
    const CXraShaderDesc* desc = shader->GetReflection();
    // `localSize` is a plain array of three, copied into a vector so that one comparison covers it
    // and prints all values on failure.
    EXPECT_EQ(std::vector<int32_t>(desc->localSize, desc->localSize + 3),
              (std::vector<int32_t>{8, 4, 1}));
    ASSERT_EQ(desc->storageImages.size(), 1u);
    const SXraShaderVariable& target = desc->storageImages[0];
    EXPECT_EQ(EkTestBytes(target.name), "target");
    EXPECT_EQ(target.type, 43) << "image2D";
    EXPECT_EQ(target.imageFormat, 1) << "rgba8";
    EXPECT_EQ(target.imageFlags, 2) << "write-only";
    ASSERT_EQ(desc->uniformBlocks.size(), 1u);
    const SXraShaderBlock& block = desc->uniformBlocks[0];
    EXPECT_EQ(EkTestBytes(block.instanceName), "fill");
    EXPECT_EQ(block.binding, 1);
    // The `skew` matrix has two columns of 16 bytes, so `shift` starts at 48. That member is a
    // struct: its vec2 and float fill 12 bytes, rounded up to 16.
    expectMembers(block.members, {{"color", XraTypeVec4, 0, 16, 0, 0, {}},
                                  {"skew", 6, 16, 32, 0, 16, {}},
                                  {"shift", 0, 48, 16, 0, 0, {}}});
    // Offsets of nested members count from the start of their struct, so `amount` is at 0 and not
    // at 48.
    expectMembers(block.members[2].structMembers, {{"amount", XraTypeVec2, 0, 8, 0, 0, {}},
                                                   {"weight", XraTypeFloat, 8, 4, 0, 0, {}}});
}

TEST(XraPackedShader, EveryVariantIsValidGlslOfItsVersion)
{
    struct Stage {
        const char* file;
        int32_t stage;
        const char* kind;
    };
    const Stage stages[] = {{"XraTestQuad.vert.xsc", XraStageVertex, "vert"},
                            {"XraTestQuad.frag.xsc", XraStageFragment, "frag"}};
    for (const Stage& s : stages) {
        const CXraRef<CXraShader> shader = load(s.file, s.stage);
        ASSERT_TRUE(shader);
        for (const Variant& v : kGraphicsVariants) {
            const SXraShaderVariant variant =
                shader->FindVariant({XraShaderSourceGlsl, v.version, v.keyFlags});
            const std::string source = EkTestBytes(variant.source);
            // Searching backwards from position 0 can only match at the very start, so this checks
            // that the source begins with its directive.
            EXPECT_EQ(source.rfind(v.directive, 0), 0u) << s.file << " " << v.version;
            EXPECT_EQ(EkTestBytes(variant.entryPoint), "main");
            // The quad is marked for real blocks: the dialects that have
            // them keep the block, the others get a struct-typed uniform.
            const bool realBlocks = v.version == 140 || v.version == 150 || v.version == 300;
            EXPECT_EQ(variant.flags, realBlocks ? XraShaderVariantUniformBlocks : 0) << v.version;
            // Absence of the struct-typed uniform must coincide with real blocks. Version 120
            // contains the line and has flags 0; version 140 lacks it and has the block flag.
            EXPECT_EQ(source.find("uniform QuadBlock quad;") == std::string::npos, realBlocks)
                << source;
            // Named after the version and the stage, as in "120.vert", so the variants do not
            // overwrite each other's files in the test folder.
            EXPECT_EQ(XraGlslErrors(variant.source, s.kind, std::to_string(v.version)), "")
                << s.file << " " << v.version;
        }
    }
    const CXraRef<CXraShader> compute = load("XraTestFill.comp.xsc", XraStageCompute);
    // Compute shaders need GLSL ES 3.10 or desktop GLSL 4.30, so this stage has its own two
    // variants and not those of the graphics table.
    for (const Variant& v : {Variant{310, 1, "#version 310 es\n"}, {430, 0, "#version 430\n"}}) {
        const SXraShaderVariant variant =
            compute->FindVariant({XraShaderSourceGlsl, v.version, v.keyFlags});
        EXPECT_EQ(EkTestBytes(variant.source).rfind(v.directive, 0), 0u) << v.version;
        EXPECT_EQ(variant.flags, 0);
        EXPECT_EQ(XraGlslErrors(variant.source, "comp", std::to_string(v.version)), "");
    }
}
