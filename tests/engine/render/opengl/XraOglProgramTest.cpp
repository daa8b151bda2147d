// Programs built by the OpenGL context from packed shader collections, on
// llvmpipe contexts of every profile the process can make.
#include "engine/render/opengl/XraOglPipelineState.h"

#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/opengl/XraOglProgramCache.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> emulatedNames(XraOglTestContext& context, const SXraOglProgram& program)
{
    std::vector<std::string> names;
    const auto getName =
        context.gl<void (*)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)>(
            "glGetActiveUniform");
    const auto getLocation = context.gl<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    for (GLuint i = 0; i < 32; ++i) {
        char name[64] = {};
        GLint size = 0;
        GLenum type = 0;
        getName(program.program, i, sizeof(name), nullptr, &size, &type, name);
        if (!name[0])
            break;
        const GLint location = getLocation(program.program, name);
        if (program.HasEmulatedUniform(location))
            names.push_back(name);
    }
    return names;
}

TEST(XraOglProgramTest, GlslVersionsFollowTheContext)
{
    const std::vector<int32_t> desktop = {450, 440, 430, 420, 410, 400, 330, 150, 140, 130};
    std::vector<int32_t> compatibility = desktop;
    compatibility.push_back(120);
    const std::vector<std::vector<int32_t>> expected = {
        desktop, compatibility, {320, 310, 300, 100}};
    for (size_t i = 0; i < expected.size(); ++i) {
        XraOglTestContext context(kXraOglProfiles[i].flags);
        ASSERT_TRUE(context) << kXraOglProfiles[i].name;
        EXPECT_EQ(context->GetProgramCache().GetGlslVersions(), expected[i])
            << kXraOglProfiles[i].name;
    }
}

TEST(XraOglProgramTest, QuadBindsItsRealBlockAndSamplersOnEveryProfile)
{
    for (const SXraOglProfile& profile : kXraOglProfiles) {
        XraOglTestContext context(profile.flags);
        ASSERT_TRUE(context) << profile.name;
        auto pipeline = XraTestQuadPipeline(context.get());
        ASSERT_TRUE(pipeline->IsValid()) << profile.name;
        const SXraOglProgram& program = *pipeline->GetProgram();
        EXPECT_EQ(program.key.size(), 40u);
        ASSERT_EQ(program.blockBindings.size(), 1u) << "one block bound once for both stages";
        EXPECT_EQ(program.blockBindings[0].second, 0u);
        EXPECT_TRUE(program.emulatedUniforms.empty()) << profile.name;
        std::vector<uint32_t> samplerBindings;
        for (const auto& sampler : program.samplerUniforms)
            samplerBindings.push_back(sampler.second);
        EXPECT_EQ(samplerBindings, (std::vector<uint32_t>{1, 2})) << profile.name;
        EXPECT_EQ(pipeline->GetPrimitiveMode(), GLenum(GL_TRIANGLE_STRIP));
        EXPECT_EQ(pipeline->GetDesc().stages[XraStageVertex].shader.Get(), nullptr)
            << "the shaders are let go once built";
    }
}

TEST(XraOglProgramTest, VariantsWithoutBlocksReflectEmulatedUniforms)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    auto pipeline = XraTestQuadPipeline(context.get(), {XraShaderSourceGlsl, 130, 0});
    ASSERT_TRUE(pipeline->IsValid());
    const SXraOglProgram& program = *pipeline->GetProgram();
    EXPECT_TRUE(program.blockBindings.empty());
    std::vector<std::string> names = emulatedNames(context, program);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"quad.colorMatrix", "quad.offset", "quad.scale",
                                               "quad.tints[0]", "quad.transform"}));
    for (const SXraOglEmulatedUniform& uniform : program.emulatedUniforms)
        EXPECT_EQ(uniform.binding, 0u);
}

TEST(XraOglProgramTest, PipelinesOfOneSourceShareOneProgram)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    CXraOglProgramCache& cache = context->GetProgramCache();
    auto first = XraTestQuadPipeline(context.get());
    auto second = XraTestQuadPipeline(context.get());
    ASSERT_TRUE(first->IsValid());
    EXPECT_EQ(first->GetProgram(), second->GetProgram());
    EXPECT_EQ(first->GetProgram()->useCount, 2);
    EXPECT_EQ(cache.GetProgramCount(), 1);
    EXPECT_EQ(cache.GetShaderObjectCount(XraStageVertex), 1);
    const GLuint name = first->GetProgram()->program;
    first.Reset();
    const auto isProgram = context.gl<PFNGLISPROGRAMPROC>("glIsProgram");
    EXPECT_TRUE(isProgram(name)) << "the second pipeline keeps it";
    second.Reset();
    EXPECT_EQ(cache.GetProgramCount(), 0);
    EXPECT_FALSE(isProgram(name));
}

TEST(XraOglProgramTest, BadStagesGiveInvalidPipelinesWithTheirMessages)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    SXraShaderStage vertex = XraTestStage("XraTestQuad.vert.xsc", XraStageVertex);
    SXraShaderStage fragment = XraTestStage("XraTestQuad.frag.xsc", XraStageFragment);
    const SXraShaderKey glsl150{XraShaderSourceGlsl, 150, 0};
    SXraShaderStage broken = fragment;
    broken.shader = XraTestWithVariants(
        fragment.shader, {{glsl150, CEkByteArray("#version 150\nvoid main() { oops }\n")}});
    SXraShaderStage unlinked = fragment;
    unlinked.shader = XraTestWithVariants(fragment.shader,
                                          {{glsl150, CEkByteArray("#version 150\nvoid helper();\n"
                                                                  "void main() { helper(); }\n")}});
    SXraShaderStage es2Only = fragment;
    es2Only.shader = XraTestWithVariants(
        fragment.shader, {{{XraShaderSourceGlsl, 100, XraShaderKeyGlslEs}, CEkByteArray("x")}});
    SXraShaderStage missing;
    missing.stage = XraStageFragment;
    // What the reader returns for a payload that ends early.
    SXraShaderStage truncated = fragment;
    truncated.shader = CXraRef<CXraShader>::Adopt(new CXraShader);
    const struct {
        const char* name;
        SXraShaderStage fragment;
        const char* message;
    } cases[] = {
        {"no shader", missing, "Invalid shader passed to graphics pipeline!"},
        {"no variants", truncated, "Invalid shader passed to graphics pipeline!"},
        {"compile error", broken, "Failed to compile shader: "},
        {"link error", unlinked, "Failed to link shader program due to: "},
        {"no variant", es2Only, "Failed to find a glsl shader source!"},
    };
    for (const auto& c : cases) {
        EkLogCapture log;
        auto pipeline = XraTestPipeline(context.get(), XraTestQuadDesc(vertex, c.fragment));
        EXPECT_FALSE(pipeline->IsValid()) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name << ": " << log.text();
        EXPECT_EQ(context->GetProgramCache().GetProgramCount(), 0) << c.name;
    }
}

TEST(XraOglProgramTest, The129thSourceEmptiesItsStageCache)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    SXraShaderStage vertex = XraTestStage("XraTestQuad.vert.xsc", XraStageVertex);
    SXraShaderStage fragment = XraTestStage("XraTestQuad.frag.xsc", XraStageFragment);
    const SXraShaderKey glsl150{XraShaderSourceGlsl, 150, 0};
    const CEkByteArray source = fragment.shader->FindVariant(glsl150).source;
    CXraOglProgramCache& cache = context->GetProgramCache();
    for (int i = 0; i < 129; ++i) {
        SXraShaderStage distinct = fragment;
        CEkByteArray text = source;
        text.append(("// " + std::to_string(i) + "\n").c_str());
        distinct.shader = XraTestWithVariants(fragment.shader, {{glsl150, text}});
        auto pipeline = XraTestPipeline(context.get(), XraTestQuadDesc(vertex, distinct));
        ASSERT_TRUE(pipeline->IsValid()) << i;
        EXPECT_EQ(cache.GetShaderObjectCount(XraStageFragment), i < 128 ? i + 1 : 1) << i;
    }
    EXPECT_EQ(cache.GetShaderObjectCount(XraStageVertex), 1);
    context->ReleaseCachedResources();
    EXPECT_EQ(cache.GetShaderObjectCount(XraStageFragment), 0);
}

TEST(XraOglProgramTest, ComputePipelinesBuildWhereComputeIsSupported)
{
    for (const SXraOglProfile& profile : kXraOglProfiles) {
        XraOglTestContext context(profile.flags);
        ASSERT_TRUE(context) << profile.name;
        SXraComputePipelineDesc desc;
        desc.computeStage = XraTestStage("XraTestFill.comp.xsc", XraStageCompute);
        auto pipeline = CXraRef<CXraOglComputePipelineState>::Adopt(
            static_cast<CXraOglComputePipelineState*>(context->CreateComputePipelineState(desc)));
        ASSERT_TRUE(pipeline->IsValid()) << profile.name;
        EXPECT_FALSE(pipeline->GetProgram()->emulatedUniforms.empty() &&
                     pipeline->GetProgram()->blockBindings.empty())
            << profile.name;

        EkLogCapture log;
        desc.computeStage = XraTestStage("XraTestQuad.vert.xsc", XraStageCompute);
        auto wrong = CXraRef<CXraOglComputePipelineState>::Adopt(
            static_cast<CXraOglComputePipelineState*>(context->CreateComputePipelineState(desc)));
        EXPECT_FALSE(wrong->IsValid());
        EXPECT_TRUE(log.contains("Invalid compute shader passed to graphics pipeline!"));
    }
}

TEST(XraOglProgramTest, EsExternalSamplersTakeTheExtensionLine)
{
    XraOglTestContext context(EkOpenGLES2Profile);
    ASSERT_TRUE(context);
    SXraShaderStage stage =
        XraTestStage("XraTestQuad.frag.xsc", XraStageFragment, XraStageSubstituteExternalSamplers);
    const SXraOglStageSource source = context->GetProgramCache().SelectSource(stage);
    const std::string text = EkTestBytes(source.text);
    const bool essl3 = context->HasCapabilityB(15);
    EXPECT_EQ(source.version, essl3 ? 300 : 100);
    EXPECT_EQ(text.find("sampler2D"), std::string::npos);
    EXPECT_NE(text.find("samplerExternalOES"), std::string::npos);
    const std::string line = essl3 ? "#extension GL_OES_EGL_image_external_essl3 : enable\n"
                                   : "#extension GL_OES_EGL_image_external : require\n";
    EXPECT_EQ(text.find(line), text.find('\n') + 1) << text;
}

TEST(XraOglProgramTest, KeyTextsListInputsAndOutputsByName)
{
    CXraRef<CXraShaderDesc> desc = CXraRef<CXraShaderDesc>::Adopt(new CXraShaderDesc);
    SXraShaderVariable b, a;
    b.name = "texCoord";
    b.location = 1;
    a.name = "position";
    a.location = 0;
    desc->inputs = {b, a};
    EXPECT_EQ(EkTestBytes(XraOglVertexKeyText("src", desc.Get())), "src\n // position0texCoord1\n");
    // Outputs key a fragment text alike: desktop GLSL before 3.30 loses
    // their locations, which the program binds by name.
    desc->outputs = {a, b};
    EXPECT_EQ(EkTestBytes(XraOglFragmentKeyText("src", desc.Get())),
              "src\n // position0texCoord1\n");
}

} // namespace
