/*
 * Checks that the colours of a parsed complexRender element go through a conversion function held
 * for the whole process, while its other attributes are read without one. Because that function is
 * shared state, the fixture clears it before each case and restores it afterwards. A case either
 * installs the storyboard's conversion or leaves none, then parses the same fixed text.
 */
#include "engine/text/EkComplexRenderColorConversion.h"

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <gtest/gtest.h>

namespace {

// Puts back whatever conversion the process had when the case ends.
class EkComplexRenderColorConversionTest : public ::testing::Test {
protected:
    void TearDown() override { EkSetComplexRenderColorConversion(m_saved); }

    // The setter returns what it replaces, so this one call both saves the earlier conversion and
    // leaves the case with none.
    const EkColorAttributeConversion m_saved = EkSetComplexRenderColorConversion(nullptr);
};

// The base colour and the one layer of a block.
struct Parsed {
    SEkColor baseColor;
    SEkCaptionRenderComponent layer;
};

Parsed parse()
{
    CEkStoryboardCaptionComplexRender* render = EkParseComplexRenderFromString(
        CEkString("<complexRender baseColor='0,0,1,0.5'><layer color='1,0,0' transX='3'/>"
                  "</complexRender>"));
    EXPECT_NE(render, nullptr);
    if (!render || render->componentCount() != 1)
        return Parsed();
    // Copied by value before the release, because the component is reached through a pointer
    // obtained from the render.
    const Parsed parsed{render->baseColor, *render->componentAt(0)};
    render->release();
    return parsed;
}

TEST_F(EkComplexRenderColorConversionTest, StoryboardConversionReadsColourAttributes)
{
    EkInstallStoryboardTextConversions();
    const Parsed parsed = parse();
    EXPECT_TRUE(parsed.baseColor.fuzzyEquals({0.0f, 0.0f, 1.0f, 0.5f}));
    // Layer colours are opaque.
    EXPECT_TRUE(parsed.layer.color.fuzzyEquals({1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(parsed.layer.transX, 3.0f);
}

TEST_F(EkComplexRenderColorConversionTest, WithoutAConversionColoursKeepTheirDefaultsAndTheRestIsRead)
{
    const Parsed parsed = parse();
    const SEkColor white{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(parsed.baseColor.fuzzyEquals(white));
    EXPECT_TRUE(parsed.layer.color.fuzzyEquals(SEkCaptionRenderComponent().color));
    EXPECT_EQ(parsed.layer.transX, 3.0f);
}

TEST_F(EkComplexRenderColorConversionTest, InstallingReturnsThePreviousConversion)
{
    EkInstallStoryboardTextConversions();
    const EkColorAttributeConversion storyboard = EkSetComplexRenderColorConversion(nullptr);
    EXPECT_EQ(storyboard, &EkStringRefToColor);
    // The null returned here shows that the call before really cleared the conversion.
    EXPECT_EQ(EkSetComplexRenderColorConversion(storyboard), nullptr);
}

} // namespace
