/*
 * Exercises the caption attribute setters and getters through two views of the same state: the
 * values a caption answers, and the attributes found in the "Description String" of its engine
 * instance. The table-driven test runs the setters one after another and checks the modification
 * bit, the written text, the handling of a repeated value and whether a layout follows. The
 * remaining tests cover limits, locked frame captions, turning and scaling about a pivot,
 * resetting a colour and captions that have left their track. Most captions use the "half" style,
 * whose scale factor of 2 makes timeline values and written values differ.
 */
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Scene units are half a timeline pixel on the 1280 x 720 timeline.
const char* const kHalfScene = "sceneWidth=\"640\" sceneHeight=\"360\"";

// Registers the "half" style before each test, so a setter that forgets to convert between
// timeline and scene units fails on the numbers.
class EkProjCaptionAttributesTest : public EkCaptionFixture {
protected:
    void SetUp() override
    {
        EkCaptionFixture::SetUp();
        // The arguments are text track attributes, child elements and scene attributes. On a 1280
        // x 720 timeline the 640 x 360 scene gives the factor 1280 / 640 = 2.
        addStylePackage("half", EkCaptionDescription("fontFamily=\"DejaVu Sans\" height=\"40\" "
                                                     "color=\"1,1,1,1\"",
                                                     "", kHalfScene));
    }
};

std::string captionAttributeOf(CEkProjTrackCaption* caption, const char* name)
{
    return EkXmlAttribute(EkCaptionDescriptionOf(caption), "textTrack", name);
}

// Edits the description behind the caption's back: no setter runs, so no modification bit is set
// by this and the caption is not told of the new value.
void replaceAttribute(CEkProjTrackCaption* caption, const char* name, const char* value)
{
    caption->getInstance()->setStringVal(
        "Description String",
        EkCaptionDescSetTextTrackAttribute(EkCaptionDescriptionOf(caption), name, value));
}

} // namespace

// Runs one row per setter. A new setter needs a row with its bit, its written form, and its
// behaviour on equal values and on layout.
TEST_F(EkProjCaptionAttributesTest, EverySetterMarksWritesAndStopsAsItsRowSays)
{
    using Setter = std::function<void(CEkProjCaption*)>;
    using Getter = std::function<double(CEkProjCaption*)>;
    struct Row {
        const char* name;
        // Position of the bit in the modification flags, not a mask: bold has 2, so the flags must
        // read 1 << 2 = 4.
        int bit; // -1: none
        Setter set;
        const char* attribute;
        const char* written;
        // True when the setter returns early for a value the caption already has. Font size, the
        // four colours, shadow offset and shadow feather write again instead.
        bool stopsOnEqual;
        // Colours, shadow settings and the background radius leave the text's extent alone, so
        // they expect 0.
        int layout; // 1 rebuilds, 0 does not, -1 not seen on a panoramic caption
        // Null where only the written attribute is checked. The result is a double, so booleans
        // and enumerations compare as numbers.
        Getter get;
        double got;
    };
    const SEkColor red{1, 0, 0, 1};
    // Lengths are set in timeline pixels and written in scene units: font size 144 becomes "72",
    // line spacing 10 becomes "5", outline width 6 becomes "3". Letter spacing and shadow feather
    // are written without the division, so 120 stays "120" and 3 stays "3". The getters must give
    // back the timeline value.
    const Row rows[] = {
        {"text", -1, [](CEkProjCaption* c) { c->setText("World"); }, "source", "World", true, 1,
         nullptr, 0},
        {"font family", 22, [](CEkProjCaption* c) { c->setFontFamily("DejaVu Serif"); },
         "fontFamily", "DejaVu Serif", true, 1, nullptr, 0},
        {"font size", 19, [](CEkProjCaption* c) { c->setFontSize(144); }, "height", "72", false, -1,
         [](CEkProjCaption* c) { return c->getFontSize(); }, 144},
        {"bold", 2, [](CEkProjCaption* c) { c->setBold(true); }, "weight", "700", true, 1,
         [](CEkProjCaption* c) { return c->getBold(); }, 1},
        {"italic", 3, [](CEkProjCaption* c) { c->setItalic(true); }, "italic", "1", true, 1,
         nullptr, 0},
        {"underline", 4, [](CEkProjCaption* c) { c->setUnderline(true); }, "underline", "1", true,
         1, nullptr, 0},
        {"letter spacing type", 5, [](CEkProjCaption* c) { c->setLetterSpacingType(1); },
         "letterSpacingType", "absolute", true, 1,
         [](CEkProjCaption* c) { return c->getLetterSpacingType(); }, 1},
        {"letter spacing", 6, [](CEkProjCaption* c) { c->setLetterSpacing(120); }, "letterSpacing",
         "120", true, 1, [](CEkProjCaption* c) { return c->getLetterSpacing(); }, 120},
        {"line spacing", 7, [](CEkProjCaption* c) { c->setLineSpacing(10); }, "lineSpacing", "5",
         true, 1, [](CEkProjCaption* c) { return c->getLineSpacing(); }, 10},
        {"text colour", 8, [red](CEkProjCaption* c) { c->setTextColor(red); }, "color", "1,0,0,1",
         false, 0, nullptr, 0},
        {"background colour", 10, [red](CEkProjCaption* c) { c->setBackgroundColor(red); },
         "backgroundColor", "1,0,0,1", false, 0, nullptr, 0},
        {"background radius", 11, [](CEkProjCaption* c) { c->setBackgroundRadius(4); },
         "backgroundRadius", "2", true, 0,
         [](CEkProjCaption* c) { return c->getBackgroundRadius(); }, 4},
        {"draw outline", 12, [](CEkProjCaption* c) { c->setDrawOutline(true); }, "drawOutline", "1",
         true, 1, nullptr, 0},
        {"outline colour", 13, [red](CEkProjCaption* c) { c->setOutlineColor(red); },
         "outlineColor", "1,0,0,1", false, 0, nullptr, 0},
        {"outline width", 14, [](CEkProjCaption* c) { c->setOutlineWidth(6); }, "outlineWidth", "3",
         true, 1, [](CEkProjCaption* c) { return c->getOutlineWidth(); }, 6},
        {"draw shadow", 15, [](CEkProjCaption* c) { c->setDrawShadow(true); }, "drawShadow", "1",
         true, 0, nullptr, 0},
        {"shadow colour", 16, [red](CEkProjCaption* c) { c->setShadowColor(red); }, "shadowColor",
         "1,0,0,1", false, 0, nullptr, 0},
        {"shadow offset", 17, [](CEkProjCaption* c) { c->setShadowOffset(CEkPointF(8, -4)); },
         "shadowOffsetX", "4", false, 0, [](CEkProjCaption* c) { return c->getShadowOffset().y; },
         -4},
        {"shadow feather", 18, [](CEkProjCaption* c) { c->setShadowFeather(3); }, "shadowFeather",
         "3", false, 0, [](CEkProjCaption* c) { return c->getShadowFeather(); }, 3},
        {"alignment", 1, [](CEkProjCaption* c) { c->setTextAlignment(2); }, "textAlign", "right",
         true, 1, [](CEkProjCaption* c) { return c->getTextAlignment(); }, 2},
        {"vertical layout", 0, [](CEkProjCaption* c) { c->setVerticalLayout(true); },
         "verticalLayout", "1", true, 1, nullptr, 0},
    };
    // A new caption for each row keeps the flags at 0 beforehand, so bits from earlier rows cannot
    // hide a missing or wrong one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CEkProjTrackCaption* caption = addCaption("half");
        ASSERT_FLOAT_EQ(caption->getCaptionScaleFactor(), 2.0f);
        ASSERT_EQ(caption->getModificationFlags(), 0u);
        row.set(caption);
        // Equality rather than a bit test, so a setter that marks a second bit fails too. Setting
        // the text marks none.
        EXPECT_EQ(caption->getModificationFlags(), row.bit < 0 ? 0u : 1u << row.bit);
        EXPECT_EQ(captionAttributeOf(caption, row.attribute), row.written);
        if (row.get) {
            EXPECT_NEAR(row.get(caption), row.got, 1e-4);
        }
        // The same value again: written again only by setters that do not stop.
        replaceAttribute(caption, row.attribute, "sentinel");
        row.set(caption);
        // The sentinel survives only if the setter compares with the value the caption holds. A
        // comparison with the description would see "sentinel" as different and write over it.
        EXPECT_EQ(captionAttributeOf(caption, row.attribute),
                  row.stopsOnEqual ? "sentinel" : row.written);

        if (row.layout < 0)
            continue;
        // A panoramic caption lays itself out at once when the text changes.
        CEkProjTrackCaption* panoramic = addCaption("half", 0, 4 * S, true);
        // The width of 1 is a marker. A layout replaces it with the measured width of the text,
        // while a setter without a layout leaves it standing.
        panoramic->getInstance()->setFloatVal("Caption Original Content Width", 1);
        row.set(panoramic);
        const double width =
            panoramic->getInstance()->getFloatVal("Caption Original Content Width");
        EXPECT_EQ(width != 1.0, row.layout == 1) << width;
    }
}

// Covers values that must not alter the description, and values that are limited or refused.
TEST_F(EkProjCaptionAttributesTest, UnchangedValuesAndLimits)
{
    CEkProjTrackCaption* caption = addCaption("half");
    const CEkString before = EkCaptionDescriptionOf(caption);
    // An unchanged italic is marked but not written; an unchanged family is neither.
    caption->setItalic(false);
    caption->setFontFamily("DejaVu Sans");
    // The flags must equal this one bit, which also proves that setting the same font family
    // marked nothing.
    EXPECT_EQ(caption->getModificationFlags(), 1u << CEkProjCaption::ItalicBit);
    EXPECT_EQ(EkCaptionDescriptionOf(caption), before);
    // The font height stays at least 1.
    caption->setFontSize(0.5f);
    // The limit applies in scene units: 0.5 / 2 gives 0.25, which is raised to 1. On the timeline
    // the smallest font size is therefore 2 with this style.
    EXPECT_EQ(caption->getLayout().fontSize, 1.0f);
    // Any weight above 57 reads as bold.
    EXPECT_FALSE(caption->getBold());
    // The "half" style names no weight and reads as not bold. A weight of 600 counts as bold
    // although setBold(true) itself writes 700.
    addStylePackage("semibold", EkCaptionDescription("weight=\"600\""));
    ASSERT_TRUE(caption->applyCaptionStyle("semibold", false));
    EXPECT_TRUE(caption->getBold());
    // Placement values that are not numbers are refused.
    caption->setCaptionTranslation(CEkPointF(std::nanf(""), 4));
    // Only x was not a number; a stored NaN would spread into every corner computed from the
    // translation.
    EXPECT_FALSE(std::isnan(caption->getCaptionTranslation().x));
}

// With lockTextAlign on a frame caption, the setter and the getter both work on the inner
// alignment, and the style's own textAlign must stay as given.
TEST_F(EkProjCaptionAttributesTest, AlignmentOfALockedFrameCaptionIsTheInnerOne)
{
    addStylePackage("locked", EkCaptionDescription("frameCaption=\"1\" lockTextAlign=\"1\" "
                                                   "textAlign=\"center\" textVertAlign=\"top\""));
    CEkProjTrackCaption* caption = addCaption("locked");
    caption->setTextAlignment(2);
    EXPECT_EQ(captionAttributeOf(caption, "innerTextAlign"), "right");
    EXPECT_EQ(captionAttributeOf(caption, "textAlign"), "center");
    EXPECT_EQ(caption->getTextAlignment(), 2);
    // The capture has to exist before the getter below runs, because the getter itself logs the
    // message.
    EkLogCapture log;
    // The style's textVertAlign of "top" is not what comes back: the getter logs the invalid value
    // and answers 5.
    EXPECT_EQ(caption->getVerticalTextAlignment(), 5);
    EXPECT_TRUE(log.contains("text vertical alignment is invalid"));
    // A frame caption keeps its font size.
    caption->setFontSize(10);
    EXPECT_EQ(captionAttributeOf(caption, "height"), "<none>");
}

// Rotating or scaling about a pivot must change the translation as well, unless the pivot is the
// place where the anchor already sits.
TEST_F(EkProjCaptionAttributesTest, RotationAndScaleAboutAPivot)
{
    CEkProjTrackCaption* caption = addCaption("half");
    caption->setAnchorPoint(CEkPointF(20, 10));
    caption->setCaptionTranslation(CEkPointF(100, 40));
    // About the anchor's place on the frame only the rotation changes.
    caption->rotateCaption(90, CEkPointF(120, 50));
    EXPECT_FLOAT_EQ(caption->getRotationZ(), 90);
    EXPECT_NEAR(caption->getCaptionTranslation().x, 100, 1e-3);
    EXPECT_NEAR(caption->getCaptionTranslation().y, 40, 1e-3);

    // Elsewhere the pivot keeps its place on the frame.
    const CEkPointF pivot(300, -80);
    // Takes the corners in timeline pixels, the units of the pivot. The null placement means the
    // caption's own placement is used.
    const auto placed = [&]() {
        std::vector<CEkPointF> before;
        caption->getBoundingVerticesScaled(CEkProjCaption::BoundingBox, nullptr, &before);
        return before;
    };
    // Separates the change one call makes from the total the caption holds after it.
    struct Step {
        const char* name;
        std::function<void()> apply;
        float turn, factor;    // about the pivot
        float rotation, scale; // afterwards
    };
    // The order matters, since both steps act on the same caption: the rotation goes from 90 to 90
    // + 30 = 120, and scaling must leave it at 120.
    const Step steps[] = {
        {"rotate", [&] { caption->rotateCaption(30, pivot); }, 30, 1, 120, 1},
        {"scale", [&] { caption->scaleCaption(2, pivot); }, 0, 2, 120, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken anew for each step, so the expected corners build on the previous step's result.
        const std::vector<CEkPointF> before = placed();
        step.apply();
        EXPECT_FLOAT_EQ(caption->getRotationZ(), step.rotation);
        EXPECT_FLOAT_EQ(caption->getScaleX(), step.scale);
        // Corner distances to the pivot scale, and their angles turn, about it.
        const std::vector<CEkPointF> after = placed();
        const float factor = step.factor;
        const float radians = step.turn * float(M_PI) / 180.0f;
        for (size_t i = 0; i < before.size(); ++i) {
            const float dx = before[i].x - pivot.x;
            const float dy = before[i].y - pivot.y;
            // Expected offset from the pivot is factor * R(turn) * old offset. For the scale step
            // the turn is 0, so cos is 1, sin is 0 and each offset simply doubles.
            EXPECT_NEAR(after[i].x - pivot.x,
                        factor * (dx * std::cos(radians) - dy * std::sin(radians)), 0.05);
            EXPECT_NEAR(after[i].y - pivot.y,
                        factor * (dx * std::sin(radians) + dy * std::cos(radians)), 0.05);
        }
    }
    EXPECT_TRUE(caption->getModificationFlags() & (1u << CEkProjCaption::ScaleBit));
    EXPECT_TRUE(caption->getModificationFlags() & (1u << CEkProjCaption::PlacementBit));
}

// Dropping the user's colour brings back the one from the style, without losing the user's other
// settings.
TEST_F(EkProjCaptionAttributesTest, ResettingTheTextColourAppliesTheStyleAgain)
{
    CEkProjTrackCaption* caption = addCaption("half");
    caption->setTextColor(SEkColor{1, 0, 0, 1});
    caption->setItalic(true);
    // Called without a colour, the setter means "no user colour". The style's white then shows
    // both in the getter and in the description.
    caption->setTextColor();
    EXPECT_FALSE(caption->hasTextColor());
    EXPECT_TRUE(caption->getTextColor().fuzzyEquals(SEkColor{1, 1, 1, 1}));
    EXPECT_EQ(captionAttributeOf(caption, "color"), "1,1,1,1");
    // The other changes stay.
    EXPECT_EQ(captionAttributeOf(caption, "italic"), "1");
}

// After removal the caption has no engine instance, yet its methods must still be callable and
// answer fixed defaults.
TEST_F(EkProjCaptionAttributesTest, DetachedCaptionAnswersDefaults)
{
    CEkProjTrackCaption* caption = addCaption("half");
    caption->setCaptionTranslation(CEkPointF(10, 10));
    videoTrack->removeCaption(caption);
    // The setter must cope with the missing instance too; the value is not kept, as the getter
    // still says false.
    caption->setItalic(true);
    EXPECT_FALSE(caption->getItalic());
    EXPECT_EQ(caption->getFontSize(), 0.0f);
    EXPECT_EQ(caption->getCaptionTranslation().x, 0.0f);
    // The neutral scale is 1, not 0 like the other numbers here.
    EXPECT_EQ(caption->getScaleY(), 1.0f);
    // The "half" package is still registered, so the failure comes from the caption being
    // detached.
    EXPECT_FALSE(caption->applyCaptionStyle("half", true));
}
