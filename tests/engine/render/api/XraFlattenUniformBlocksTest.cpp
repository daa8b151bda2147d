/*
 * Checks the rewriting of struct-typed uniforms into one plain uniform per member, such as
 * `ubuf.colors` into `ubuf_colors`. Short sources pin the exact output text, and a shader packed
 * at build time shows that the result still compiles. The shader's description decides whether the
 * source is rewritten at all: without a uniform block in it, the bytes come back unchanged.
 */
#include "engine/render/api/XraFlattenUniformBlocks.h"

#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraShaderDesc.h"
#include "tests/engine/render/api/XraGlslValidator.h"
#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

namespace {

class XraFlattenUniformBlocksTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the block's name is filled in. The members expected below therefore come from the
        // source text, not from the description.
        m_withBlock.uniformBlocks.emplace_back();
        m_withBlock.uniformBlocks[0].blockName = "UniformBlock";
    }
    std::string flatten(const char* source)
    {
        return EkTestBytes(XraFlattenUniformBlocks(CEkByteArray(source), &m_withBlock));
    }

    CXraShaderDesc m_withBlock;
};

} // namespace

// Qualifiers and array sizes move to the new uniforms, and uses are renamed to match. Lines are
// trimmed at both ends. The empty line after the struct disappears, while the line of three spaces
// is trimmed to an empty line that stays.
TEST_F(XraFlattenUniformBlocksTest, ABlockBecomesOneUniformPerMember)
{
    EXPECT_EQ(flatten("#version 100\n"
                      "precision mediump float;\n"
                      "struct UniformBlock\n"
                      "{\n"
                      "    mediump float inverseMask;\n"
                      "    vec4 colors[2];\n"
                      "};\n"
                      "\n"
                      "uniform UniformBlock ubuf;\n"
                      "  uniform sampler2D mask;  \n"
                      "   \n"
                      "void main()\n"
                      "{\n"
                      "    gl_FragColor = ubuf.colors[1] * ubuf.inverseMask;\n"
                      "}\n"),
              "#version 100\n"
              "precision mediump float;\n"
              "uniform mediump float ubuf_inverseMask;\n"
              "uniform vec4 ubuf_colors[2];\n"
              "uniform sampler2D mask;\n"
              "\n"
              "void main()\n"
              "{\n"
              "gl_FragColor = ubuf_colors[1] * ubuf_inverseMask;\n"
              "}\n");
}

// The description names UniformBlock, which this source lacks. Having a block there is enough to
// start the rewriting, and the struct goes whatever its name.
TEST_F(XraFlattenUniformBlocksTest, StructsThatAreNoBlocksAreDroppedToo)
{
    EXPECT_EQ(flatten("struct Light\n{\n    vec3 color;\n};\nLight light;\n"), "Light light;\n");
}

TEST(XraFlattenUniformBlocks, WithoutBlocksTheSourceStaysByteForByte)
{
    // Blank lines, leading spaces and a carriage return are all things a rewrite would disturb. A
    // description without blocks and a null description must both leave them alone.
    const CEkByteArray source("#version 120\n\n  struct S { float a; };\r\nuniform S s;\n\n");
    CXraShaderDesc noBlocks;
    EXPECT_EQ(EkTestBytes(XraFlattenUniformBlocks(source, &noBlocks)), EkTestBytes(source));
    EXPECT_EQ(EkTestBytes(XraFlattenUniformBlocks(source, nullptr)), EkTestBytes(source));
}

TEST(XraFlattenUniformBlocks, APackedPlainVariantStillCompiles)
{
    const SXraShaderStage stage =
        XraLoadShaderStage(":/shaders/XraTestQuad.frag.xsc", XraStageFragment, 0);
    ASSERT_TRUE(stage.shader);
    // The version 120 variant declares the block as a struct-typed uniform, which is the form the
    // flattening works on.
    const CEkByteArray flat =
        XraFlattenUniformBlocks(stage.shader->FindVariant({XraShaderSourceGlsl, 120, 0}).source,
                                stage.shader->GetReflection());
    const std::string text = EkTestBytes(flat);
    EXPECT_NE(text.find("uniform mat3 quad_colorMatrix;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("uniform vec3 quad_tints[3];\n"), std::string::npos) << text;
    EXPECT_NE(text.find("uniform samplerCube environment;\n"), std::string::npos) << text;
    // No member access through the instance may be left, since `quad` is no longer declared.
    EXPECT_EQ(text.find("quad."), std::string::npos) << text;
    EXPECT_EQ(text.find("struct"), std::string::npos) << text;
    EXPECT_EQ(XraGlslErrors(flat, "frag", "flat"), "");
}
