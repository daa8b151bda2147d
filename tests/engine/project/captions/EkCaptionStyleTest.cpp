#include "engine/storyboard/EkCaptionDescEditing.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <cmath>
#include <functional>

namespace {

using EkCaptionStyleTest = EkCaptionFixture;

std::string attributeOf(CEkProjTrackCaption* caption, const char* name)
{
    return EkXmlAttribute(EkCaptionDescriptionOf(caption), "textTrack", name);
}

CEkPointF centre(const SEkRect& box, float factor)
{
    return CEkPointF((box.left + box.right) * 0.5f * factor,
                     (box.top + box.bottom) * 0.5f * factor);
}

} // namespace

TEST_F(EkCaptionStyleTest, EmptyIdAndThemeGiveTheDefaultDescription)
{
    addStylePackage("bold", EkCaptionDescription("height=\"50\" weight=\"700\""));
    for (const char* id : {"", "theme"}) {
        SCOPED_TRACE(id);
        CEkProjTrackCaption* caption = addCaption("bold");
        EXPECT_EQ(caption->getStyleKind(), CEkProjCaption::PackageStyle);
        EXPECT_EQ(EkStd(caption->getStyleId()), "bold");
        ASSERT_TRUE(caption->applyCaptionStyle(id, false));
        EXPECT_EQ(caption->getStyleKind(), CEkProjCaption::DefaultStyle);
        EXPECT_EQ(EkStd(caption->getStyleId()), "");
        EXPECT_EQ(EkXmlTree(EkCaptionDescriptionOf(caption)),
                  EkXmlTree(EkCaptionDescSetSource(context.defaultCaption, "Hello")));
        EXPECT_EQ(caption->getLayout().fontSize, 72.0f);
    }
}

TEST_F(EkCaptionStyleTest, UnusablePackagesLeaveTheCaptionAsItWas)
{
    addStylePackage("good", EkCaptionDescription("height=\"50\""));
    addStylePackage("pending", EkCaptionDescription("height=\"60\""), 1);
    addStylePackage("broken", "<storyboard><textTrack height=\"40\"><b></textTrack></storyboard>");
    struct Case {
        const char* id;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"missing",
         {"Invalid caption style package id missing", "Invalid caption style package id missing"}},
        {"pending",
         {"Caption style package pending was not in an usable status!",
          "Invalid caption style package id pending"}},
        {"broken", {"Caption package broken has a description that is not well-formed!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CEkProjTrackCaption* caption = addCaption("good");
        const CEkString before = EkCaptionDescriptionOf(caption);
        EkLogCapture log;
        EXPECT_FALSE(caption->applyCaptionStyle(c.id, true));
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(EkLogLines(line).front());
        EXPECT_EQ(log.messages(), expected);
        EXPECT_EQ(EkCaptionDescriptionOf(caption), before);
        EXPECT_EQ(EkStd(caption->getStyleId()), "good");
        EXPECT_EQ(caption->getLayout().fontSize, 50.0f);
    }
}

TEST_F(EkCaptionStyleTest, KeepingModificationsCarriesEveryMarkedAttribute)
{
    addStylePackage("from", EkCaptionDescription("fontFamily=\"DejaVu Sans\" height=\"72\""));
    addStylePackage(
        "to",
        EkCaptionDescription("fontFamily=\"DejaVu Serif\" height=\"50\" color=\"0,0,1,1\" "
                             "italic=\"0\" weight=\"400\" outlineWidth=\"9\" shadowFeather=\"8\""));
    using Setter = std::function<void(CEkProjCaption*)>;
    struct Row {
        Setter set;
        const char* attribute;
        const char* kept;
    };
    const SEkColor red{1, 0, 0, 1};
    const Row rows[] = {
        {[](CEkProjCaption* c) { c->setVerticalLayout(true); }, "verticalLayout", "1"},
        {[](CEkProjCaption* c) { c->setTextAlignment(2); }, "textAlign", "right"},
        {[](CEkProjCaption* c) { c->setBold(true); }, "weight", "700"},
        {[](CEkProjCaption* c) { c->setItalic(true); }, "italic", "1"},
        {[](CEkProjCaption* c) { c->setUnderline(true); }, "underline", "1"},
        {[](CEkProjCaption* c) { c->setLetterSpacingType(1); }, "letterSpacingType", "absolute"},
        {[](CEkProjCaption* c) { c->setLetterSpacing(130); }, "letterSpacing", "130"},
        {[](CEkProjCaption* c) { c->setLineSpacing(7); }, "lineSpacing", "7"},
        {[red](CEkProjCaption* c) { c->setTextColor(red); }, "color", "1,0,0,1"},
        {[red](CEkProjCaption* c) { c->setBackgroundColor(red); }, "backgroundColor", "1,0,0,1"},
        {[](CEkProjCaption* c) { c->setBackgroundRadius(6); }, "backgroundRadius", "6"},
        {[](CEkProjCaption* c) { c->setDrawOutline(true); }, "drawOutline", "1"},
        {[red](CEkProjCaption* c) { c->setOutlineColor(red); }, "outlineColor", "1,0,0,1"},
        {[](CEkProjCaption* c) { c->setOutlineWidth(3); }, "outlineWidth", "3"},
        {[](CEkProjCaption* c) { c->setDrawShadow(true); }, "drawShadow", "1"},
        {[red](CEkProjCaption* c) { c->setShadowColor(red); }, "shadowColor", "1,0,0,1"},
        {[](CEkProjCaption* c) { c->setShadowOffset(CEkPointF(2, 3)); }, "shadowOffsetY", "3"},
        {[](CEkProjCaption* c) { c->setShadowFeather(1); }, "shadowFeather", "1"},
        {[](CEkProjCaption* c) { c->setFontSize(30); }, "height", "30"},
        {[](CEkProjCaption* c) { c->setFontFamily("Liberation Mono"); }, "fontFamily",
         "Liberation Mono"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attribute);
        CEkProjTrackCaption* caption = addCaption("from");
        row.set(caption);
        ASSERT_TRUE(caption->applyCaptionStyle("to", true));
        EXPECT_EQ(attributeOf(caption, row.attribute), row.kept);
        // Attributes the user left alone come from the new style.
        if (std::string(row.attribute) != "fontFamily") {
            EXPECT_EQ(attributeOf(caption, "fontFamily"), "DejaVu Serif");
        }
        // Without keeping, the style wins.
        ASSERT_TRUE(caption->applyCaptionStyle("to", false));
        EXPECT_EQ(caption->getLayout().fontFamily == CEkString("DejaVu Serif"), true);
    }
}

TEST_F(EkCaptionStyleTest, AlignmentMovesToTheInnerAlignmentOfALockedFrameCaption)
{
    addStylePackage("plain", EkCaptionDescription("height=\"72\""));
    addStylePackage("locked", EkCaptionDescription("frameCaption=\"1\" lockTextAlign=\"yes\" "
                                                   "textAlign=\"center\""));
    CEkProjTrackCaption* caption = addCaption("plain");
    caption->setTextAlignment(2);
    ASSERT_TRUE(caption->applyCaptionStyle("locked", true));
    EXPECT_EQ(attributeOf(caption, "innerTextAlign"), "right");
    EXPECT_EQ(attributeOf(caption, "textAlign"), "center");
}

TEST_F(EkCaptionStyleTest, TheTextKeepsItsHeightOnScreen)
{
    addStylePackage("tall", EkCaptionDescription("height=\"72\""));
    addStylePackage("short", EkCaptionDescription("height=\"50\""));
    CEkProjTrackCaption* scaled = addCaption("tall");
    scaled->setScaleX(2);
    scaled->setScaleY(2);
    ASSERT_TRUE(scaled->applyCaptionStyle("short", true));
    EXPECT_NEAR(scaled->getScaleY(), 2.88, 1e-5);
    EXPECT_NEAR(scaled->getScaleX(), 2.88, 1e-5);
    EXPECT_EQ(scaled->getLayout().fontSize, 50.0f);

    // A font size the user chose stays, and so do the scales.
    CEkProjTrackCaption* sized = addCaption("tall");
    sized->setScaleY(2);
    sized->setFontSize(72);
    ASSERT_TRUE(sized->applyCaptionStyle("short", true));
    EXPECT_EQ(sized->getLayout().fontSize, 72.0f);
    EXPECT_FLOAT_EQ(sized->getScaleY(), 2);

    // Keyframed scales are scaled key by key.
    CEkProjTrackCaption* keyed = addCaption("tall");
    keyed->setKeyframeTime(0);
    keyed->setScaleY(2);
    keyed->setKeyframeTime(S);
    keyed->setScaleY(1);
    keyed->setKeyframeTime(-1);
    ASSERT_TRUE(keyed->applyCaptionStyle("short", true));
    EkFxKeyframeList keys;
    keyed->getInstance()->getKeyframes("Caption ScaleY", &keys);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(keys[0].floatValue(), 2.88, 1e-5);
    EXPECT_NEAR(keys[S].floatValue(), 1.44, 1e-5);
}

TEST_F(EkCaptionStyleTest, AMovedCaptionKeepsItsCentre)
{
    addStylePackage("left", EkCaptionDescription("height=\"72\" posX=\"-300\" posY=\"100\""));
    addStylePackage("half", EkCaptionDescription("height=\"40\" posX=\"50\"", "",
                                                 "sceneWidth=\"640\" sceneHeight=\"360\""));
    CEkProjTrackCaption* caption = addCaption("left");
    caption->translateCaption(CEkPointF(30, -20));
    const CEkPointF before = centre(caption->getBoundingRect(CEkProjCaption::BoundingBox),
                                    caption->getCaptionScaleFactor());
    ASSERT_TRUE(caption->applyCaptionStyle("half", true));
    ASSERT_FLOAT_EQ(caption->getCaptionScaleFactor(), 2.0f);
    const CEkPointF after = centre(caption->getBoundingRect(CEkProjCaption::BoundingBox),
                                   caption->getCaptionScaleFactor());
    EXPECT_NEAR(after.x, before.x, 0.01);
    EXPECT_NEAR(after.y, before.y, 0.01);
}

TEST_F(EkCaptionStyleTest, APositionSensitiveStyleResetsThePlacement)
{
    addStylePackage("plain", EkCaptionDescription("height=\"72\""));
    addStylePackage("placed", EkCaptionDescription("height=\"72\" posSensitive=\"1\""));
    CEkProjTrackCaption* caption = addCaption("plain");
    caption->setKeyframeTime(S);
    caption->setRotationZ(45);
    caption->setKeyframeTime(-1);
    caption->setScaleX(3);
    caption->translateCaption(CEkPointF(40, 40));
    ASSERT_TRUE(caption->applyCaptionStyle("placed", true));
    CEkAppFxInstance* instance = caption->getInstance();
    EXPECT_FALSE(instance->hasKeyframe("Caption RotZ"));
    EXPECT_EQ(caption->getRotationZ(), 0.0f);
    EXPECT_EQ(caption->getScaleX(), 1.0f);
    EXPECT_EQ(caption->getCaptionTranslation().x, 0.0f);
}

TEST_F(EkCaptionStyleTest, RendererOnAStyleCaption)
{
    addStylePackage("plain", EkCaptionDescription("height=\"72\" color=\"0,1,0,1\""));
    addRendererPackage("glow",
                       "<complexRender baseColor=\"1,1,0,1\" adjustColor=\"1\">"
                       "<layer images=\"a.png,,b.png\" masks=\"m.png\"/>"
                       "<layer images=\"c.png\"/></complexRender>",
                       48);
    CEkProjTrackCaption* caption = addCaption("plain");
    ASSERT_TRUE(caption->applyModularCaptionRenderer("glow"));
    EXPECT_EQ(EkStd(caption->getRendererPackageId()), "glow");
    // The block ends the text track; its files are found from the style's folder.
    const CEkString expected = EkCaptionDescSetColor(
        CEkString(EkCaptionDescription(
                      "height=\"72\" color=\"0,1,0,1\" source=\"Hello\"",
                      "<complexRender baseColor=\"1,1,0,1\" adjustColor=\"1\" "
                      "refFontHeight=\"48\"><layer images=\"../../glow/a.png,../../glow/,"
                      "../../glow/b.png\" masks=\"../../glow/m.png\"/>"
                      "<layer images=\"../../glow/c.png\"/></complexRender>")
                      .c_str()),
        SEkColor{1, 1, 0, 1});
    EXPECT_EQ(EkXmlTree(EkCaptionDescriptionOf(caption)), EkXmlTree(expected));
    ASSERT_TRUE(caption->getLayout().complexRender);

    // A renderer that cannot be had leaves the caption and its renderer id.
    const CEkString before = EkCaptionDescriptionOf(caption);
    EkLogCapture log;
    EXPECT_FALSE(caption->applyModularCaptionRenderer("nope"));
    EXPECT_EQ(log.messages(), std::vector<std::string>({
                                  EkLogLines("Invalid caption renderer package id nope").front(),
                                  EkLogLines("Invalid caption renderer package id nope").front(),
                              }));
    EXPECT_EQ(EkStd(caption->getRendererPackageId()), "glow");
    EXPECT_EQ(EkCaptionDescriptionOf(caption), before);
    // An empty id takes the renderer away.
    ASSERT_TRUE(caption->applyModularCaptionRenderer(""));
    EXPECT_FALSE(caption->getLayout().complexRender);
}

TEST_F(EkCaptionStyleTest, ModularOperationsAreRefusedOnAStyleCaption)
{
    CEkProjTrackCaption* caption = addCaption();
    struct Case {
        std::function<bool()> apply;
        const char* message;
    };
    const Case cases[] = {
        {[&] { return caption->applyModularCaptionContext("c"); },
         "You can't apply caption context to a style caption!"},
        {[&] { return caption->applyModularCaptionAnimation("a"); },
         "You can't apply caption animation to a style caption!"},
        {[&] { return caption->applyModularCaptionInAnimation("i"); },
         "You can't apply caption in animation to a style caption!"},
        {[&] { return caption->applyModularCaptionOutAnimation("o"); },
         "You can't apply caption out animation to a style caption!"},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        EXPECT_FALSE(c.apply());
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
    CEkProjTrackCaption* modular = addModular();
    EkLogCapture log;
    EXPECT_FALSE(modular->applyCaptionStyle("", true));
    EXPECT_TRUE(log.contains("You can't apply caption style to a modular caption!"));
}
