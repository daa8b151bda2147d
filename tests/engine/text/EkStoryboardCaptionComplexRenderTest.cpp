/*
 * Reads caption render descriptions from XML text and checks the layers, colours and margins that
 * come out, then what scaling, splitting, comparing and building from a plain style make of them.
 * Most tests are tables: a row holds the input and the expected result, and a trace names the row
 * that fails. The text goes through parse(), whose result owns the render, or parseLayer(), which
 * returns a copy of a single layer. Colour strings can be read because an environment installs the
 * conversions before the first test. Margins are derived from the layers, so they check several
 * lengths at once.
 */
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using Component = SEkCaptionRenderComponent;

// Colours are read as in the editor, through the storyboard's conversions.
class StoryboardConversions : public ::testing::Environment {
    // GoogleTest runs this once before the first test, and the registration happens while globals
    // are initialised, ahead of main(). GoogleTest then owns the object, so nothing here deletes
    // it.
    void SetUp() override { EkInstallStoryboardTextConversions(); }
};
::testing::Environment* const g_storyboardConversions =
    ::testing::AddGlobalTestEnvironment(new StoryboardConversions);

// Renders are reference counted and may be shared, so a RenderRef gives back its one reference
// instead of deleting the object.
struct Release {
    void operator()(CEkStoryboardCaptionComplexRender* render) const
    {
        if (render)
            render->release();
    }
};
using RenderRef = std::unique_ptr<CEkStoryboardCaptionComplexRender, Release>;

RenderRef parse(const std::string& xml)
{
    return RenderRef(EkParseComplexRenderFromString(CEkString(xml.c_str())));
}

// The one layer of a description holding just it.
Component parseLayer(const std::string& attributes)
{
    const RenderRef render = parse("<complexRender><layer " + attributes + "/></complexRender>");
    EXPECT_TRUE(render);
    EXPECT_EQ(render->componentCount(), 1) << attributes;
    // The layer is copied out because the render, and its components with it, is released when
    // this function returns. Any other count gives a default layer, so the checks still have
    // something to work on.
    return render->componentCount() == 1 ? *render->componentAt(0) : Component();
}

void expectColor(const SEkColor& color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color.red, r);
    EXPECT_FLOAT_EQ(color.green, g);
    EXPECT_FLOAT_EQ(color.blue, b);
    EXPECT_FLOAT_EQ(color.alpha, a);
}

TEST(EkStoryboardCaptionComplexRenderTest, LayerAttributesAndDefaults)
{
    const struct {
        const char* attributes;
        std::function<void(const Component&)> check;
    } cases[] = {
        {"",
         [](const Component& c) {
             EXPECT_EQ(c.kind, Component::Body);
             EXPECT_EQ(c.fillMode, Component::Color);
             expectColor(c.color, 1, 1, 1, 1);
             expectColor(c.secondaryColor, 0, 0, 0, 1);
             EXPECT_EQ(c.gradientAngle, 90.0f);
             EXPECT_TRUE(c.fixedColor);
             EXPECT_TRUE(c.fixedSecondaryColor);
             EXPECT_EQ(c.opacity, 1.0f);
             EXPECT_EQ(c.outlineWidth + c.blurRadius + c.transX + c.transY, 0.0f);
         }},
        // Unknown keywords keep the defaults; keywords are case-sensitive.
        {"component='Outline' fillMode='Gradient' outlineWidth='4'",
         [](const Component& c) {
             // 'Outline' is not 'outline', so the layer stays a body, and a body takes no outline
             // width: the 4 is dropped.
             EXPECT_EQ(c.kind, Component::Body);
             EXPECT_EQ(c.fillMode, Component::Color);
             EXPECT_EQ(c.outlineWidth, 0.0f);
         }},
        {"component='outline' outlineWidth='-3'",
         [](const Component& c) {
             EXPECT_EQ(c.kind, Component::Outline);
             // A negative width or blur radius ends up as 0, while offsets keep their sign.
             EXPECT_EQ(c.outlineWidth, 0.0f);
         }},
        {"component='bodyAndOutline' outlineWidth='2.5' blurRadius='-1' useFastBlur='yes'",
         [](const Component& c) {
             EXPECT_EQ(c.kind, Component::BodyAndOutline);
             EXPECT_EQ(c.outlineWidth, 2.5f);
             EXPECT_EQ(c.blurRadius, 0.0f);
             EXPECT_TRUE(c.useFastBlur);
         }},
        {"color='1,0,0,0.5' fixedColor='0' transX='3' transY='-4' opacity='0.25'",
         [](const Component& c) {
             // A layer colour loses its alpha: 0.5 is given and 1 is stored. Transparency comes
             // from the opacity attribute.
             expectColor(c.color, 1, 0, 0, 1);
             EXPECT_FALSE(c.fixedColor);
             EXPECT_EQ(c.transX, 3.0f);
             EXPECT_EQ(c.transY, -4.0f);
             EXPECT_EQ(c.opacity, 0.25f);
         }},
        {"opacity='7'", [](const Component& c) { EXPECT_EQ(c.opacity, 1.0f); }},
        {"opacity='-7'", [](const Component& c) { EXPECT_EQ(c.opacity, 0.0f); }},
        {"fillMode='gradient' color='1,0,0'",
         [](const Component& c) {
             ASSERT_EQ(c.gradientColors.size(), 2u);
             expectColor(c.gradientColors[0].color, 0, 0, 0, 1);
             EXPECT_EQ(c.gradientColors[0].position, 0.0f);
             expectColor(c.gradientColors[1].color, 1, 1, 1, 1);
             EXPECT_EQ(c.gradientColors[1].position, 1.0f);
             EXPECT_EQ(c.gradientAngle, 90.0f);
             expectColor(c.color, 1, 1, 1, 1); // not read for gradients
         }},
        {"fillMode='gradient' gradientColors='1,0,0,0.2|0.25|0,0,1' gradientAngle='45'",
         [](const Component& c) {
             // The list alternates colour and position, parted by bars. The last colour has no
             // position after it, so one stop remains, red at 0.25, with its alpha of 0.2 replaced
             // by 1.
             ASSERT_EQ(c.gradientColors.size(), 1u);
             expectColor(c.gradientColors[0].color, 1, 0, 0, 1);
             EXPECT_EQ(c.gradientColors[0].position, 0.25f);
             EXPECT_EQ(c.gradientAngle, 45.0f);
         }},
        {"fillMode='image' images='a.png,b.png' fixedColor='0' color='0,1,0'",
         [](const Component& c) {
             ASSERT_EQ(c.images.size(), 2u);
             EXPECT_EQ(c.images[1], CEkString("b.png"));
             // An image fill reads neither the colour nor its fixed flag, so both keep their
             // defaults. The mask row below differs: there the colour is read.
             EXPECT_TRUE(c.fixedColor);
             expectColor(c.color, 1, 1, 1, 1);
         }},
        {"fillMode='mask' masks='m.png' color='0,1,0'",
         [](const Component& c) {
             ASSERT_EQ(c.masks.size(), 1u);
             expectColor(c.color, 0, 1, 0, 1);
         }},
        {"component='solidBodyAndOutline' fillMode='image' opacity='0.3' blurRadius='5' "
         "useFastBlur='1' secondaryColor='0,0,1,0.1' fixedSecondaryColor='false'",
         [](const Component& c) {
             // This kind is kept to plain colours: fill mode, opacity and blur are ignored even
             // when given. The secondary colour is read and made opaque, so its alpha of 0.1
             // becomes 1.
             EXPECT_EQ(c.kind, Component::SolidBodyAndOutline);
             EXPECT_EQ(c.fillMode, Component::Color);
             EXPECT_EQ(c.opacity, 1.0f);
             EXPECT_EQ(c.blurRadius, 0.0f);
             EXPECT_FALSE(c.useFastBlur);
             expectColor(c.secondaryColor, 0, 0, 1, 1);
             EXPECT_FALSE(c.fixedSecondaryColor);
         }},
        // An inner outline excludes the emboss.
        {"innerOutlineWidth='2' embossX='3' embossBlurRadius='4' secondaryColor='1,0,0'",
         [](const Component& c) {
             EXPECT_EQ(c.innerOutlineWidth, 2.0f);
             EXPECT_EQ(c.embossX, 0.0f);
             EXPECT_EQ(c.embossBlurRadius, 0.0f);
             expectColor(c.secondaryColor, 0, 0, 0, 1);
         }},
        {"embossX='-2' embossBlurRadius='4' secondaryColor='1,0,0'",
         [](const Component& c) {
             // An offset of -2 counts as an emboss just as a positive one does, which lets the
             // blur and the secondary colour through.
             EXPECT_EQ(c.embossX, -2.0f);
             EXPECT_EQ(c.embossBlurRadius, 4.0f);
             expectColor(c.secondaryColor, 1, 0, 0, 1);
         }},
        // Without an emboss offset the emboss colours are not read.
        {"embossBlurRadius='4' secondaryColor='1,0,0'",
         [](const Component& c) {
             EXPECT_EQ(c.embossBlurRadius, 0.0f);
             expectColor(c.secondaryColor, 0, 0, 0, 1);
         }},
        // Emboss and inner outline belong to bodies only.
        {"component='outline' innerOutlineWidth='2' embossY='3'",
         [](const Component& c) {
             EXPECT_EQ(c.innerOutlineWidth, 0.0f);
             EXPECT_EQ(c.embossY, 0.0f);
         }},
        // Empty values count as absent.
        {"opacity='' color=''",
         [](const Component& c) {
             EXPECT_EQ(c.opacity, 1.0f);
             expectColor(c.color, 1, 1, 1, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        c.check(parseLayer(c.attributes));
    }
}

TEST(EkStoryboardCaptionComplexRenderTest, DescriptionAttributesLayersAndTopLevelElement)
{
    // The first layer reaches 2 on every side through its outline. The second reaches 1 across
    // through its blur and 5 + 1 = 6 vertically, as its offset adds to the blur. Each margin is
    // the larger reach, hence 2 and 6 below.
    const RenderRef render = parse(
        "<complexRender baseColor='0.5,0.25,0,0.5' adjustColor='TRUE' refFontHeight='64'>"
        "<note><layer component='outline'/></note>"
        "<layer component='outline' outlineWidth='2'><layer transY='-5' blurRadius='1'/></layer>"
        "</complexRender>");
    ASSERT_TRUE(render);
    // Unlike a layer colour, the base colour keeps its alpha.
    expectColor(render->baseColor, 0.5f, 0.25f, 0.0f, 0.5f);
    EXPECT_TRUE(render->adjustColor);
    EXPECT_EQ(render->refFontHeight, 64.0f);
    // The layer inside another element is skipped with it; the nested layer is one more.
    ASSERT_EQ(render->componentCount(), 2);
    EXPECT_EQ(render->componentAt(0)->kind, Component::Outline);
    EXPECT_EQ(render->componentAt(1)->transY, -5.0f);
    EXPECT_EQ(render->componentAt(2), nullptr);
    EXPECT_EQ(render->componentAt(-1), nullptr);
    EXPECT_EQ(render->horizontalMargin, 2.0f);
    EXPECT_EQ(render->verticalMargin, 6.0f);

    const RenderRef empty = parse("<complexRender adjustColor='' refFontHeight=''/>");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->componentCount(), 0);
    EXPECT_EQ(empty->horizontalMargin, 0.0f);
    EXPECT_EQ(empty->verticalMargin, 0.0f);
    expectColor(empty->baseColor, 1, 1, 1, 1);

    EXPECT_FALSE(parse("<style><complexRender><layer/></complexRender></style>"));
    EXPECT_FALSE(parse("<style/>"));
    EXPECT_FALSE(parse(""));
}

TEST(EkStoryboardCaptionComplexRenderTest, ReaderStopsAtItsEndElement)
{
    CEkXmlStreamReader reader(
        CEkString("<textTrack><complexRender><layer/></complexRender><after/></textTrack>"));
    // The parser takes over from the start tag, so the reader must stand on it when handed over.
    // atEnd() ends the search if the element does not come.
    while (!reader.atEnd() && !(reader.readNext() == CEkXmlStreamReader::StartElement &&
                                reader.name() == CEkString("complexRender"))) {
    }
    const RenderRef render(EkParseComplexRender(reader));
    EXPECT_EQ(render->componentCount(), 1);
    // Parsing leaves the reader on the closing tag of complexRender. One step further is the
    // sibling, so a caller can go on with the rest of the document and lose nothing.
    reader.readNext();
    EXPECT_EQ(reader.name(), CEkString("after"));
}

TEST(EkStoryboardCaptionComplexRenderTest, MalformedOrHostileTextGivesWhatWasReadWithFiniteMargins)
{
    std::string deep = "<complexRender>";
    for (int i = 0; i < 20000; ++i)
        deep += "<x>";
    // In every row a render comes back with the layers whose start tags were complete: the tag cut
    // off after transX='1' is not counted, while three unclosed layers count as three. Numbers
    // that are not finite or do not fit must not spread. Two lengths of 3e38 are each valid
    // floats, but their sum passes the float limit of about 3.4e38, and 1e400 is too large even
    // for a double.
    const struct {
        std::string xml;
        int components;
    } cases[] = {
        {"<complexRender><layer transX='nan' blurRadius='inf' opacity='nan'/>", 1},
        {"<complexRender><layer component='outline' outlineWidth='3e38' blurRadius='3e38' "
         "transX='-3.4e38' transY='1e400'/></complexRender>",
         1},
        {"<complexRender><layer/><layer transX='1'", 1},
        {"<complexRender><layer><layer><layer></complexRender>", 3},
        {deep, 0},
        {"<complexRender baseColor='nan,inf' refFontHeight='-inf'><layer></layer>&bogus;", 1},
    };
    for (const auto& c : cases) {
        // The trace is cut short because the deep input is about 60,000 characters long.
        SCOPED_TRACE(c.xml.substr(0, 80));
        const RenderRef render = parse(c.xml);
        ASSERT_TRUE(render);
        EXPECT_EQ(render->componentCount(), c.components);
        EXPECT_TRUE(std::isfinite(render->horizontalMargin));
        EXPECT_TRUE(std::isfinite(render->verticalMargin));
        EXPECT_TRUE(std::isfinite(render->refFontHeight));
        for (const Component& component : render->components) {
            // Besides the range, this catches NaN, because an ordered comparison with NaN is false
            // and the check would fail.
            EXPECT_GE(component.opacity, 0.0f);
            EXPECT_LE(component.opacity, 1.0f);
        }
    }
}

TEST(EkStoryboardCaptionComplexRenderTest, ScaledCopyMultipliesLengthsOnly)
{
    // The first layer sets both margins: 2 + 1 + 3 = 6 across and 2 + 1 + 4 = 7 vertically, an
    // offset counting by its size whatever its sign. Scaling by 2 gives 12 and 14.
    const RenderRef render =
        parse("<complexRender refFontHeight='50' adjustColor='1'>"
              "<layer component='outline' outlineWidth='2' blurRadius='1' transX='-3' transY='4' "
              "fillMode='gradient' gradientAngle='30' opacity='0.5'/>"
              "<layer embossX='1' embossY='-2' embossBlurRadius='3'/>"
              "<layer innerOutlineWidth='1.5'/></complexRender>");
    const RenderRef doubled(CEkStoryboardCaptionComplexRender::scaled(render.get(), 2.0f));
    ASSERT_TRUE(doubled);
    EXPECT_NE(doubled.get(), render.get());
    EXPECT_EQ(doubled->refFontHeight, 100.0f);
    EXPECT_TRUE(doubled->adjustColor);
    const Component& outline = *doubled->componentAt(0);
    EXPECT_EQ(outline.outlineWidth, 4.0f);
    EXPECT_EQ(outline.blurRadius, 2.0f);
    EXPECT_EQ(outline.transX, -6.0f);
    EXPECT_EQ(outline.transY, 8.0f);
    EXPECT_EQ(outline.gradientAngle, 30.0f);
    EXPECT_EQ(outline.gradientColors[1].position, 1.0f);
    EXPECT_EQ(outline.opacity, 0.5f);
    const Component& emboss = *doubled->componentAt(1);
    EXPECT_EQ(emboss.embossX, 2.0f);
    EXPECT_EQ(emboss.embossY, -4.0f);
    EXPECT_EQ(emboss.embossBlurRadius, 6.0f);
    EXPECT_EQ(doubled->componentAt(2)->innerOutlineWidth, 3.0f);
    EXPECT_EQ(render->horizontalMargin, 6.0f);
    EXPECT_EQ(doubled->horizontalMargin, 12.0f);
    EXPECT_EQ(doubled->verticalMargin, 14.0f);
    EXPECT_EQ(CEkStoryboardCaptionComplexRender::scaled(nullptr, 2.0f), nullptr);
}

TEST(EkStoryboardCaptionComplexRenderTest, SplitTurnsSolidLayersIntoOutlineAndBody)
{
    // With no solid layer to split, the same object comes back with one more reference. The caller
    // has to release the result in either case, which is why the raw pointer is released by hand
    // here.
    RenderRef plain = parse("<complexRender refFontHeight='20'><layer/></complexRender>");
    CEkStoryboardCaptionComplexRender* same =
        CEkStoryboardCaptionComplexRender::splitSolidBodyAndOutline(plain.get());
    EXPECT_EQ(same, plain.get());
    EXPECT_EQ(plain->refCount(), 2);
    same->release();

    // The solid layer becomes two: first a solid outline in the secondary colour, then a body in
    // the main colour, both put in its place after the untouched first layer. The margin is 3 for
    // the outline plus 2 for the offset, so 5.
    const RenderRef solid = parse(
        "<complexRender refFontHeight='20' baseColor='0,1,0,1'><layer component='outline' "
        "outlineWidth='1'/><layer component='solidBodyAndOutline' outlineWidth='3' color='1,0,0' "
        "secondaryColor='0,0,1' transX='2'/></complexRender>");
    const RenderRef split(CEkStoryboardCaptionComplexRender::splitSolidBodyAndOutline(solid.get()));
    ASSERT_NE(split.get(), solid.get());
    // The base colour is carried over to the new render, but the reference font height of 20 is
    // not and reads 0.
    EXPECT_EQ(split->refFontHeight, 0.0f);
    expectColor(split->baseColor, 0, 1, 0, 1);
    ASSERT_EQ(split->componentCount(), 3);
    EXPECT_EQ(split->componentAt(0)->kind, Component::Outline);
    const Component& outline = *split->componentAt(1);
    EXPECT_EQ(outline.kind, Component::SolidOutline);
    expectColor(outline.color, 0, 0, 1, 1);
    EXPECT_EQ(outline.outlineWidth, 3.0f);
    const Component& body = *split->componentAt(2);
    EXPECT_EQ(body.kind, Component::Body);
    expectColor(body.color, 1, 0, 0, 1);
    // The body reaches no further than the glyph; the solid outline does.
    EXPECT_EQ(split->horizontalMargin, 5.0f);
    EXPECT_EQ(CEkStoryboardCaptionComplexRender::splitSolidBodyAndOutline(nullptr), nullptr);
}

TEST(EkStoryboardCaptionComplexRenderTest, SimpleFormFromAPlainStyle)
{
    // The outline is solid just for fully opaque text without a pattern; see-through text or a
    // pattern gives a ring. Without an outline, or with one of zero width, the body is the single
    // layer, and -1 marks these rows.
    const struct {
        const char* name;
        float textAlpha;
        bool drawOutline;
        float outlineWidth;
        const char* pattern;
        int components;
        int outlineKind;
    } cases[] = {
        {"opaque text: solid outline", 1.0f, true, 6.0f, "", 2, Component::SolidOutline},
        {"see-through text: ring only", 0.5f, true, 6.0f, "", 2, Component::Outline},
        {"pattern: ring only", 1.0f, true, 6.0f, "p.png", 2, Component::Outline},
        {"no outline drawn", 1.0f, false, 6.0f, "", 1, -1},
        {"zero outline width", 1.0f, true, 0.0f, "", 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SEkCaptionSimpleStyle style;
        // The alpha given here shows up as the layer's opacity, while the layer's colour is
        // opaque: 0.5 becomes opacity 0.5 with alpha 1. The outline's 0.75 goes the same way.
        style.textColor = {0.2f, 0.4f, 0.6f, c.textAlpha};
        style.drawOutline = c.drawOutline;
        style.outlineWidth = c.outlineWidth;
        style.outlineColor = {1.0f, 0.0f, 0.0f, 0.75f};
        style.patternImage = CEkString(c.pattern);
        const RenderRef render(EkMakeSimpleComplexRender(style));
        ASSERT_EQ(render->componentCount(), c.components);
        const Component& body = *render->componentAt(c.components - 1);
        EXPECT_EQ(body.kind, Component::Body);
        if (*c.pattern) {
            EXPECT_EQ(body.fillMode, Component::Image);
            ASSERT_EQ(body.images.size(), 1u);
            EXPECT_EQ(body.images[0], CEkString(c.pattern));
        }
        else {
            EXPECT_EQ(body.fillMode, Component::Color);
            expectColor(body.color, 0.2f, 0.4f, 0.6f, 1.0f);
            EXPECT_EQ(body.opacity, c.textAlpha);
        }
        if (c.outlineKind < 0) {
            EXPECT_EQ(render->horizontalMargin, 0.0f);
            continue;
        }
        const Component& outline = *render->componentAt(0);
        EXPECT_EQ(outline.kind, c.outlineKind);
        // The layer takes half the style's width, 6 / 2 = 3, and the margin follows that half.
        EXPECT_EQ(outline.outlineWidth, 3.0f);
        expectColor(outline.color, 1, 0, 0, 1);
        EXPECT_EQ(outline.opacity, 0.75f);
        EXPECT_EQ(render->horizontalMargin, 3.0f);
    }
}

TEST(EkStoryboardCaptionComplexRenderTest, EqualityTolerances)
{
    const auto layer = [](const std::string& attributes) {
        return "<complexRender><layer " + attributes + "/></complexRender>";
    };
    // Equality works on what parsing kept, within tolerances: offsets may differ by 0.05 but not
    // 0.1, opacities by 0.0005 but not 0.002, angles by 0.5 but not 1.5, while outline widths of 2
    // and 2.002 already differ. Attributes that a layer drops cannot make a difference, such as an
    // outline width on a body or an emboss blur without an offset. The number of layers and the
    // order of images count, and the reference font height does not.
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {layer("transX='1'"), layer("transX='1.05'"), true},
        {layer("transX='1'"), layer("transX='1.1'"), false},
        {layer("opacity='0.5'"), layer("opacity='0.5005'"), true},
        {layer("opacity='0.5'"), layer("opacity='0.502'"), false},
        {layer("component='outline' outlineWidth='2'"),
         layer("component='outline' outlineWidth='2.002'"), false},
        {layer("outlineWidth='2'"), layer("outlineWidth='5'"), true}, // bodies have none
        {layer("fillMode='gradient' gradientAngle='10'"),
         layer("fillMode='gradient' gradientAngle='10.5'"), true},
        {layer("fillMode='gradient' gradientAngle='10'"),
         layer("fillMode='gradient' gradientAngle='11.5'"), false},
        {layer("fillMode='gradient'"), layer("fillMode='gradient' gradientColors='0,0,0|0'"),
         false},
        {layer("fillMode='image' images='a,b'"), layer("fillMode='image' images='b,a'"), false},
        {layer("fillMode='image' fixedColor='0'"), layer("fillMode='image'"), true},
        {layer("blurRadius='1'"), layer("blurRadius='1.05'"), true},
        {layer("blurRadius='1'"), layer("blurRadius='1' useFastBlur='1'"), false},
        {layer("embossBlurRadius='3'"), layer(""), true},
        {layer("embossX='1' embossBlurRadius='3'"), layer("embossX='1'"), false},
        {layer("embossX='1' secondaryColor='1,0,0'"), layer("embossX='1'"), false},
        {layer("component='solidBodyAndOutline' secondaryColor='1,0,0'"),
         layer("component='solidBodyAndOutline'"), false},
        {layer("component='solidBodyAndOutline' opacity='0.2'"),
         layer("component='solidBodyAndOutline'"), true},
        {layer(""), "<complexRender><layer/><layer/></complexRender>", false},
        {"<complexRender refFontHeight='10'><layer/></complexRender>", layer(""), true},
        {"<complexRender baseColor='1,1,1,0.9995'/>", "<complexRender/>", true},
        {"<complexRender baseColor='1,1,1,0.99'/>", "<complexRender/>", false},
        {"<complexRender adjustColor='1'/>", "<complexRender/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        const RenderRef a = parse(c.a);
        const RenderRef b = parse(c.b);
        // Comparing both ways shows that the result does not depend on which render is asked.
        EXPECT_EQ(a->isEqual(b.get()), c.equal);
        EXPECT_EQ(b->isEqual(a.get()), c.equal);
    }
    EXPECT_FALSE(parse(layer(""))->isEqual(nullptr));
}

} // namespace
