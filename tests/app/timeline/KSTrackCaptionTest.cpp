// Caption and compound caption models over the engine's, on a track of a
// default 1280 x 720 timeline.
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/captions/EkProjTrackCaption.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <QXmlStreamReader>

#include <functional>
#include <iterator>
#include <vector>

namespace {

// Gives each test a video track with one 10 s clip, so captions can be added without building a
// timeline first. The track is track 1, above the background track.
class KSTrackCaptionTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        CKSTimeline* timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        // Fatal failures here keep the test body from running, so the tests use track unchecked.
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->appendClip(makeClip("clip.mp4", 10, "320x240")), nullptr);
    }

    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre, also when the box is
    // turned. The vector must hold at least three corners.
    static QPointF middle(const std::vector<QPointF>& box) { return (box[0] + box[2]) / 2; }

    // A compound caption of a two-item package installed under the id, one
    // second in for two seconds.
    CKSTrackCompoundCaption* addCompound(const char* packageId, QString* installedId)
    {
        *installedId = manager->installAssetPackage(
            QString::fromStdString(EkMakeCompoundCaptionPackage(folder, packageId)), 7);
        // The caption is made with the id the installer returned, which is also handed to the
        // caller for comparison with getStyleId. It shows from 1 s to 3 s.
        return track->addCompoundCaption(kSecond, 2 * kSecond, *installedId);
    }

    // Prints up to six significant digits, so 0.5f gives "0.5" and 30.0f gives "30". Booleans
    // convert to float and land here too: true gives "1".
    static QString shown(float value) { return QString::number(double(value)); }
    static QString shown(const QPointF& point)
    {
        // QPointF(10, -5) becomes "10,-5", the form used in the accessor table.
        return shown(float(point.x())) + "," + shown(float(point.y()));
    }
    static QString shown(const SEkColor& color)
    {
        // Channels in the order red, green, blue, alpha: opaque red is "1,0,0,1".
        return shown(color.red) + "," + shown(color.green) + "," + shown(color.blue) + "," +
               shown(color.alpha);
    }

    // The "source" of the description's text track; "unreadable" when the
    // description is not well-formed XML.
    static QString describedText(const CEkString& description)
    {
        // Parses the whole description instead of searching it for the text, so a forbidden
        // character anywhere in it shows up as an error.
        QXmlStreamReader reader(description.toQString());
        QString source;
        // atEnd also turns true after a parse error, so malformed input ends the loop and is told
        // apart by hasError below. The isNull test keeps the first text track found with a source.
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QLatin1String("textTrack") && source.isNull())
                source = reader.attributes().value("source").toString();
        }
        return reader.hasError() ? QStringLiteral("unreadable") : source;
    }

    CKSVideoTrack* track = nullptr;
};

} // namespace

// A modular caption is found where it shows, and its placement edits move,
// scale and turn the corners the engine reports.
TEST_F(KSTrackCaptionTest, CaptionPlacementMovesItsCorners)
{
    // In point 1 s and duration 2 s: the caption is found at 2 s but not at 3 s, as its out point
    // is exclusive.
    CKSTrackCaption* caption = track->addModularCaption("Hello", kSecond, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getInPoint(), kSecond);
    EXPECT_EQ(caption->getDuration(), 2 * kSecond);
    std::vector<CKSTrackCaption*> found;
    track->getCaptionsByTimelinePosition(2 * kSecond, found);
    EXPECT_EQ(found, std::vector<CKSTrackCaption*>{caption});
    // Emptied by hand so that the hit at 2 s cannot be mistaken for one at 3 s, whether or not the
    // call clears the vector itself.
    found.clear();
    track->getCaptionsByTimelinePosition(3 * kSecond, found);
    EXPECT_TRUE(found.empty());

    std::vector<QPointF> before;
    caption->getBoundingVertices(before);
    ASSERT_EQ(before.size(), 4u);
    // Corners 0 and 3 are the ends of the top edge, so their distance is the width. It must be
    // above 0, or the doubling checked later would hold trivially.
    const double width = QLineF(before[0], before[3]).length();
    EXPECT_GT(width, 0);

    caption->translateCaption(QPointF(40, -20));
    std::vector<QPointF> moved;
    caption->getBoundingVertices(moved);
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_NEAR(middle(moved).x(), middle(before).x() + 40, 1.0);
    EXPECT_NEAR(middle(moved).y(), middle(before).y() - 20, 1.0);

    caption->setScaleX(2.0f);
    caption->setScaleY(2.0f);
    // Turning does not change lengths, so the top edge must still measure twice the old width
    // after scaling and rotation together.
    caption->setRotationZ(90.0f);
    EXPECT_FLOAT_EQ(caption->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(caption->getRotationZ(), 90.0f);
    std::vector<QPointF> after;
    caption->getBoundingVertices(after);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NEAR(QLineF(after[0], after[3]).length(), 2 * width, 1.0);
    // A quarter turn counter-clockwise: the top edge now runs upwards.
    EXPECT_NEAR(after[3].x(), after[0].x(), 1.0);
    // Corner 3 is the right end of the upright top edge. After the quarter turn it stands above
    // corner 0, and y grows upwards in these coordinates.
    EXPECT_GT(after[3].y(), after[0].y());
}

// A compound caption's frame holds its two text items, title above.
TEST_F(KSTrackCaptionTest, CompoundCaptionFrameHoldsItsItems)
{
    const QString id = manager->installAssetPackage(
        QString::fromStdString(
            EkMakeCompoundCaptionPackage(folder, "5eed0701-1234-4abc-8def-000000000701")),
        7);
    CKSTrackCompoundCaption* caption = track->addCompoundCaption(0, 4 * kSecond, id);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getCaptionCount(), 2);
    std::vector<CKSTrackCompoundCaption*> found;
    track->getCompoundCaptionsByTimelinePosition(kSecond, found);
    EXPECT_EQ(found, std::vector<CKSTrackCompoundCaption*>{caption});

    std::vector<QPointF> frame, title, subtitle;
    caption->getCompoundBoundingVertices(2, frame);
    caption->getCaptionBoundingVertices(0, 0, title);
    caption->getCaptionBoundingVertices(1, 0, subtitle);
    ASSERT_EQ(frame.size(), 4u);
    ASSERT_EQ(title.size(), 4u);
    ASSERT_EQ(subtitle.size(), 4u);
    // boundingRect takes the smallest and largest coordinates, so it gives a proper rectangle
    // whatever the order of the corners and although y grows upwards. The check on the title then
    // widens it by one unit on each side for rounding.
    const QRectF frameBox = QPolygonF({frame[0], frame[1], frame[2], frame[3]}).boundingRect();
    for (const QPointF& corner : title)
        EXPECT_TRUE(frameBox.adjusted(-1, -1, 1, 1).contains(corner));
    // The larger y is the higher one, so this puts the title above the subtitle.
    EXPECT_GT(middle(title).y(), middle(subtitle).y());

    caption->translateCaption(QPointF(100, 0));
    std::vector<QPointF> moved;
    caption->getCompoundBoundingVertices(2, moved);
    EXPECT_NEAR(middle(moved).x(), middle(frame).x() + 100, 1.0);
}

// Without an engine object the models answer rest values, ignore edits
// and leave the caller's corners alone.
TEST(KSTrackCaptionModels, WithoutAnEngineObjectTheyStayAtRest)
{
    // Both models are built directly and never attached, which is why a plain TEST without the
    // engine fixture is enough.
    CKSTrackCaption caption(QString(), 0, 0);
    CKSTrackCompoundCaption compound(0, 0, QString());
    caption.setScaleX(3.0f);
    caption.setRotationZ(45.0f);
    caption.translateCaption(QPointF(5, 5));
    // The edits above asked for 3 and 45. Scale rests at 1 and rotation at 0, so neither was
    // stored for later.
    EXPECT_FLOAT_EQ(caption.getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(caption.getRotationZ(), 0.0f);
    EXPECT_EQ(caption.getCaptionTranslation(), QPointF());
    EXPECT_EQ(compound.getCaptionCount(), 0);
    // A marker point: the three calls must neither clear nor fill the vector, so a caller cannot
    // take an empty result as the sign of a detached caption.
    std::vector<QPointF> kept{QPointF(1, 2)};
    caption.getBoundingVertices(kept);
    compound.getCompoundBoundingVertices(2, kept);
    compound.getCaptionBoundingVertices(0, 0, kept);
    EXPECT_EQ(kept, std::vector<QPointF>{QPointF(1, 2)});
}

// A caption's text and look go through to the engine caption; a style
// caption takes no context or animation packages, and a model without an
// engine caption answers rest values and refuses every package.
TEST_F(KSTrackCaptionTest, CaptionLookAndPackagesGoThroughToTheEngine)
{
    // addCaption makes a style caption and addModularCaption a modular one. Which packages a
    // caption accepts depends on that kind.
    CKSTrackCaption* caption = track->addCaption("Styled", 0, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isModular());
    caption->setText("Changed");
    caption->setBold(true);
    caption->setOpacity(0.25f);
    caption->setTextColor(SEkColor{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(caption->getText(), "Changed");
    // Asks the engine caption directly; the model's getter alone would not show that the edit went
    // through.
    EXPECT_EQ(caption->engineCaption()->getText().toQString(), "Changed");
    EXPECT_TRUE(caption->getBold());
    EXPECT_FLOAT_EQ(caption->getOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(caption->getTextColor().red, 1.0f);
    EXPECT_FALSE(caption->applyCaptionContext("5eed0970-1234-4abc-8def-000000000001"));
    // Even the empty id is refused on a style caption, while the modular caption below accepts an
    // empty animation id.
    EXPECT_FALSE(caption->applyCaptionInAnimation(QString()));

    CKSTrackCaption* modular = track->addModularCaption("Modular", 0, 2 * kSecond);
    ASSERT_NE(modular, nullptr);
    EXPECT_TRUE(modular->isModular());
    // Removing what is not there is applying what is already applied.
    EXPECT_TRUE(modular->applyCaptionAnimation(QString()));
    modular->setCaptionAnimationPeriod(800);
    EXPECT_EQ(modular->getCaptionAnimationPeriod(), 800);

    // Without an engine caption the edits are dropped: the text stays empty and the duration stays
    // 0 instead of 300. The empty renderer id is refused too, since there is nothing to apply it
    // to.
    CKSTrackCaption empty(QString(), 0, 0);
    empty.setText("x");
    empty.setCaptionInAnimationDuration(300);
    EXPECT_EQ(empty.getText(), QString());
    EXPECT_EQ(empty.getCaptionInAnimationDuration(), 0);
    EXPECT_FLOAT_EQ(empty.getOpacity(), 1.0f);
    EXPECT_FALSE(empty.isModular());
    EXPECT_FALSE(empty.applyCaptionRenderer(QString()));
    EXPECT_TRUE(empty.getCaptionRendererPackageId().isEmpty());
}

// Typed or pasted text with characters XML forbids (a vertical tab from a
// word processor's line break, other control characters, U+FFFE) leaves
// them out, as the draft does: the description the engine draws from stays
// readable, and later edits still reach it.
TEST_F(KSTrackCaptionTest, TextKeepsTheDescriptionReadable)
{
    // The space after \x01 matters: a hex escape takes in all hex digits that follow, so a letter
    // from a to f directly behind it would become part of the character.
    const QString typed = QString::fromUtf16(u"Line\vbreak\x01 and\uFFFE end\tok");
    // The vertical tab, \x01 and U+FFFE are gone, but the tab stays because XML allows it.
    const QString kept = QString::fromUtf16(u"Linebreak and end\tok");
    const SEkColor red{1.0f, 0.0f, 0.0f, 1.0f};

    CKSTrackCaption* caption = track->addModularCaption("Hello", 0, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    // Fetches the description again on each call, so every check sees the state after the latest
    // edit.
    const auto captionDescription = [&] {
        return caption->engineCaption()->getInstance()->getStringVal("Description String");
    };
    caption->setText(typed);
    EXPECT_EQ(caption->getText(), kept);
    // The tab survives in an attribute only when written as a character reference, since an XML
    // reader turns a raw tab there into a space.
    EXPECT_EQ(describedText(captionDescription()), kept);
    caption->setTextColor(red);
    EXPECT_FLOAT_EQ(caption->getTextColor().green, 0.0f);
    caption->setText("Fixed");
    // A second text edit after the colour change: the description still has to be replaced with
    // the new text and remain parseable.
    EXPECT_EQ(describedText(captionDescription()), "Fixed");

    QString packageId;
    CKSTrackCompoundCaption* compound =
        addCompound("5eed0980-1234-4abc-8def-000000000077", &packageId);
    ASSERT_NE(compound, nullptr);
    // A compound caption has one description for each item; this one reads item 0, the item edited
    // below.
    const auto itemDescription = [&] {
        return compound->engineCompoundCaption()->getItem(0)->description();
    };
    EXPECT_TRUE(compound->setText(0, typed));
    EXPECT_EQ(compound->getText(0), kept);
    EXPECT_EQ(describedText(itemDescription()), kept);
    EXPECT_TRUE(compound->setTextColor(0, red));
    EXPECT_FLOAT_EQ(compound->getTextColor(0).green, 0.0f);
}

// What each caption setter leaves for its getter: the argument or what the
// engine made of it.
TEST_F(KSTrackCaptionTest, CaptionAccessorsAnswerTheEngine)
{
    CKSTrackCaption* caption = track->addCaption("Look", 0, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    caption->setAnchor(QPointF(10, -5));
    EXPECT_EQ(caption->getAnchor(), QPointF(10, -5));
    // While attached, the getter gives the engine's 3.7. The model's cache would answer 3, as the
    // accessor table shows for a detached caption.
    caption->setZValue(3.7f);
    EXPECT_FLOAT_EQ(caption->getZValue(), 3.7f);
    // The expected width is read from the engine because a negative width is not kept as given.
    caption->setOutlineWidth(-4.0f);
    EXPECT_FLOAT_EQ(caption->getOutlineWidth(), caption->engineCaption()->getOutlineWidth());
    caption->setDrawShadow(true);
    caption->setShadowColor(SEkColor{0.0f, 0.0f, 1.0f, 1.0f});
    caption->setShadowOffset(QPointF(3, -3));
    caption->setShadowFeather(2.0f);
    // The shadow settings are checked on the engine caption itself, so a model that merely
    // remembered them would fail.
    EXPECT_TRUE(caption->engineCaption()->getDrawShadow());
    EXPECT_FLOAT_EQ(caption->engineCaption()->getShadowColor().blue, 1.0f);
    EXPECT_FLOAT_EQ(caption->engineCaption()->getShadowOffset().x, 3.0f);
    EXPECT_FLOAT_EQ(caption->engineCaption()->getShadowFeather(), 2.0f);
    caption->setClipAffinityEnabled(true);
    EXPECT_TRUE(caption->isClipAffinityEnabled());

    // The default look replaces the outline set before it.
    caption->setDrawOutline(true);
    EXPECT_TRUE(caption->getDrawOutline());
    // An empty id stands for the default look and is accepted by a style caption.
    EXPECT_TRUE(caption->applyCaptionStyle(QString()));
    EXPECT_EQ(caption->getDrawOutline(), caption->engineCaption()->getDrawOutline());
    // The outline was on just before, so false here proves that applying the look replaced it and
    // that the model took over the new value.
    EXPECT_FALSE(caption->getDrawOutline());
    EXPECT_EQ(caption->getCaptionStylePackageId(),
              caption->engineCaption()->getStyleId().toQString());
    EXPECT_FALSE(caption->applyCaptionStyle("5eed0200-1234-4abc-8def-000000000000"));

    CKSTrackCaption* modular = track->addModularCaption("Modular", 0, 2 * kSecond);
    ASSERT_NE(modular, nullptr);
    // The reverse of the context and animation rule: a modular caption takes no caption style, not
    // even the default one.
    EXPECT_FALSE(modular->applyCaptionStyle(QString()));
    modular->setCaptionAnimationPeriod(0);
    EXPECT_GE(modular->getCaptionAnimationPeriod(), 1);
}

// The accessor table: each setter edits the engine caption, then the model
// caches the argument or what the engine made of it; detached, the getter
// answers that cached value. A second model attached to the same caption
// fills its cache from the engine alone.
TEST_F(KSTrackCaptionTest, DetachedCaptionAnswersItsCache)
{
    // A row pairs a setter with its getter, and the getter turns the value into text so that one
    // loop can compare points, colours, numbers and flags.
    struct Case {
        const char* attribute;
        std::function<void(CKSTrackCaption&)> set;
        std::function<QString(const CKSTrackCaption&)> get;
        // What the cache keeps: the argument as shown, or empty for the
        // engine's read-back.
        QString argument;
    };
    // Lambdas that use red capture it by value. The shown helpers are static, so the other lambdas
    // can call them without capturing the fixture.
    const SEkColor red{1.0f, 0.0f, 0.0f, 1.0f};
    // The text row has to stay first, because expected[0] is used as the text at the end of the
    // test. A null argument, written {}, means that the expected value is read through the getter
    // right after the setter ran.
    const Case cases[] = {
        {"text",
         [](CKSTrackCaption& c) { c.setText("Cached"); },
         [](const CKSTrackCaption& c) { return c.getText(); },
         {}},
        {"anchor", [](CKSTrackCaption& c) { c.setAnchor(QPointF(10, -5)); },
         [](const CKSTrackCaption& c) { return shown(c.getAnchor()); }, "10,-5"},
        {"scale x", [](CKSTrackCaption& c) { c.setScaleX(1.5f); },
         [](const CKSTrackCaption& c) { return shown(c.getScaleX()); }, "1.5"},
        {"scale y", [](CKSTrackCaption& c) { c.setScaleY(0.5f); },
         [](const CKSTrackCaption& c) { return shown(c.getScaleY()); }, "0.5"},
        {"rotation", [](CKSTrackCaption& c) { c.setRotationZ(30.0f); },
         [](const CKSTrackCaption& c) { return shown(c.getRotationZ()); }, "30"},
        {"translation",
         [](CKSTrackCaption& c) { c.setCaptionTranslation(QPointF(12, 8)); },
         [](const CKSTrackCaption& c) { return shown(c.getCaptionTranslation()); },
         {}},
        {"z value", [](CKSTrackCaption& c) { c.setZValue(3.7f); },
         [](const CKSTrackCaption& c) { return shown(c.getZValue()); }, "3"},
        {"font family",
         [](CKSTrackCaption& c) { c.setFontFamily("DejaVu Serif"); },
         [](const CKSTrackCaption& c) { return c.getFontFamily(); },
         {}},
        {"text colour",
         [red](CKSTrackCaption& c) { c.setTextColor(red); },
         [](const CKSTrackCaption& c) { return shown(c.getTextColor()); },
         {}},
        {"bold", [](CKSTrackCaption& c) { c.setBold(true); },
         [](const CKSTrackCaption& c) { return shown(c.getBold()); }, "1"},
        {"italic", [](CKSTrackCaption& c) { c.setItalic(true); },
         [](const CKSTrackCaption& c) { return shown(c.getItalic()); }, "1"},
        {"underline", [](CKSTrackCaption& c) { c.setUnderline(true); },
         [](const CKSTrackCaption& c) { return shown(c.getUnderline()); }, "1"},
        {"text alignment",
         [](CKSTrackCaption& c) { c.setTextAlignment(2); },
         [](const CKSTrackCaption& c) { return shown(float(c.getTextAlignment())); },
         {}},
        {"draw outline",
         [](CKSTrackCaption& c) { c.setDrawOutline(true); },
         [](const CKSTrackCaption& c) { return shown(c.getDrawOutline()); },
         {}},
        {"outline colour", [red](CKSTrackCaption& c) { c.setOutlineColor(red); },
         [](const CKSTrackCaption& c) { return shown(c.getOutlineColor()); }, "1,0,0,1"},
        // The engine takes no negative width.
        {"outline width",
         [](CKSTrackCaption& c) { c.setOutlineWidth(-4.0f); },
         [](const CKSTrackCaption& c) { return shown(c.getOutlineWidth()); },
         {}},
        {"letter spacing type", [](CKSTrackCaption& c) { c.setLetterSpacingType(1); },
         [](const CKSTrackCaption& c) { return shown(float(c.getLetterSpacingType())); }, "1"},
        {"letter spacing", [](CKSTrackCaption& c) { c.setLetterSpacing(6.0f); },
         [](const CKSTrackCaption& c) { return shown(c.getLetterSpacing()); }, "6"},
        {"line spacing", [](CKSTrackCaption& c) { c.setLineSpacing(0.5f); },
         [](const CKSTrackCaption& c) { return shown(c.getLineSpacing()); }, "0.5"},
        {"opacity", [](CKSTrackCaption& c) { c.setOpacity(0.25f); },
         [](const CKSTrackCaption& c) { return shown(c.getOpacity()); }, "0.25"},
        {"background colour",
         [red](CKSTrackCaption& c) { c.setBackgroundColor(red); },
         [](const CKSTrackCaption& c) { return shown(c.getBackgroundColor()); },
         {}},
        {"background radius",
         [](CKSTrackCaption& c) { c.setBackgroundRadius(8.0f); },
         [](const CKSTrackCaption& c) { return shown(c.getBackgroundRadius()); },
         {}},
        // The engine keeps a period of at least 1.
        {"animation period",
         [](CKSTrackCaption& c) { c.setCaptionAnimationPeriod(0); },
         [](const CKSTrackCaption& c) { return shown(float(c.getCaptionAnimationPeriod())); },
         {}},
        {"in-animation duration",
         [](CKSTrackCaption& c) { c.setCaptionInAnimationDuration(400); },
         [](const CKSTrackCaption& c) { return shown(float(c.getCaptionInAnimationDuration())); },
         {}},
        {"out-animation duration",
         [](CKSTrackCaption& c) { c.setCaptionOutAnimationDuration(300); },
         [](const CKSTrackCaption& c) { return shown(float(c.getCaptionOutAnimationDuration())); },
         {}},
        {"clip affinity", [](CKSTrackCaption& c) { c.setClipAffinityEnabled(true); },
         [](const CKSTrackCaption& c) { return shown(c.isClipAffinityEnabled()); }, "1"},
    };
    // The caption on the track owns nothing special here: its engine caption is the one to which
    // both test models are attached.
    CKSTrackCaption* added = track->addModularCaption("Engine", kSecond, 2 * kSecond);
    ASSERT_NE(added, nullptr);
    // Before it is attached, the model answers what its constructor was given: "Made", 0 and 1 s.
    CKSTrackCaption model("Made", 0, kSecond);
    EXPECT_EQ(model.getText(), "Made");
    EXPECT_EQ(model.getInPoint(), 0);
    EXPECT_EQ(model.getDuration(), kSecond);
    // Attaching fills the cache from the engine and replaces the constructor's values: "Made"
    // becomes "Engine" and the in point goes from 0 to 1 s.
    model.setEngineCaption(added->engineCaption());
    EXPECT_EQ(model.getText(), "Engine");
    EXPECT_EQ(model.getInPoint(), kSecond);

    std::vector<QString> expected;
    for (const Case& c : cases) {
        c.set(model);
        // Tests isNull rather than isEmpty, as null is what marks a row without a fixed argument.
        // The outline width of -4, for example, is recorded as the engine's answer, not as "-4".
        expected.push_back(c.argument.isNull() ? c.get(model) : c.argument);
    }
    // The table asked for a period of 0 and the engine raised it to 1.
    EXPECT_EQ(model.getCaptionAnimationPeriod(), 1);
    // Attached after the edits and never edited itself, so what it caches can have come from the
    // engine alone.
    CKSTrackCaption second(QString(), 0, 0);
    second.setEngineCaption(added->engineCaption());
    std::vector<QString> engineValues;
    // Read while model is still attached, so these are live engine values. After the detach below
    // the same getters answer from the cache.
    for (const Case& c : cases)
        engineValues.push_back(c.get(model));
    model.setEngineCaption(nullptr);
    second.setEngineCaption(nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Names the row in a failure message, since the checks inside the loop look alike for
        // every attribute.
        SCOPED_TRACE(cases[i].attribute);
        EXPECT_EQ(cases[i].get(model), expected[i]);
        // The z value is the exception: the engine holds 3.7 but the cache keeps 3, so the second
        // model is compared with the "3" of the table. Wrapping the literal in QString makes this
        // a comparison of text, not of pointers.
        EXPECT_EQ(cases[i].get(second),
                  cases[i].attribute == QString("z value") ? expected[i] : engineValues[i]);
    }
    EXPECT_TRUE(model.isModular());
    EXPECT_EQ(model.getInPoint(), kSecond);
    // The range comes from the engine caption, 1 s for 2 s, and no longer from the constructor,
    // which gave a duration of 1 s.
    EXPECT_EQ(model.getDuration(), 2 * kSecond);

    // Detached, edits change nothing and packages are refused.
    model.setText("Ignored");
    model.setBold(false);
    // Entry 0 is the text row. Still being bold shows likewise that a detached edit does not reach
    // the cache.
    EXPECT_EQ(model.getText(), expected[0]);
    EXPECT_EQ(model.getBold(), true);
    EXPECT_FALSE(model.applyCaptionAnimation(QString()));
}

// A refused package leaves the cached id; an applied one caches the
// engine's id.
TEST_F(KSTrackCaptionTest, RefusedPackagesLeaveTheCachedIds)
{
    CKSTrackCaption* styled = track->addCaption("Styled", 0, 2 * kSecond);
    ASSERT_NE(styled, nullptr);
    CKSTrackCaption model(QString(), 0, 0);
    // A second model on the same engine caption, so it can be detached below while the track's own
    // model stays attached.
    model.setEngineCaption(styled->engineCaption());
    ASSERT_TRUE(model.applyCaptionStyle(QString()));
    // Kept for the comparison after the refused package and the detach; both must leave this id in
    // place.
    const QString style = model.getCaptionStylePackageId();
    EXPECT_FALSE(model.applyCaptionStyle("5eed0200-1234-4abc-8def-000000000000"));
    // Refused because the caption is not modular, even with an empty id. No context was ever
    // applied, so the cached context id is empty at the end.
    EXPECT_FALSE(model.applyCaptionContext(QString()));
    model.setEngineCaption(nullptr);
    EXPECT_EQ(model.getCaptionStylePackageId(), style);
    EXPECT_TRUE(model.getCaptionContextPackageId().isEmpty());
    EXPECT_FALSE(model.isModular());
}

// A compound caption model answers its constructor's range and package
// before it is attached, and its cached items after it is detached.
TEST_F(KSTrackCaptionTest, DetachedCompoundCaptionAnswersItsItems)
{
    QString id;
    CKSTrackCompoundCaption* added = addCompound("5eed0701-1234-4abc-8def-000000000703", &id);
    ASSERT_NE(added, nullptr);
    // The package name differs on purpose from the installed id, so the checks below can tell the
    // constructor's value from the engine's.
    CKSTrackCompoundCaption model(0, kSecond, "made-from");
    EXPECT_EQ(model.getPackageId(), "made-from");
    EXPECT_EQ(model.getDuration(), kSecond);
    EXPECT_EQ(model.getCaptionCount(), 0);
    // With no items yet, index 0 is already past the end and gives an empty text, not an error.
    EXPECT_EQ(model.getText(0), QString());

    // From here edits reach the engine caption. The package has two items, so indices 0 and 1 are
    // valid and 2 is refused.
    model.setEngineCaption(added->engineCompoundCaption());
    const SEkColor blue{0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_TRUE(model.setText(1, "Second"));
    EXPECT_TRUE(model.setTextColor(0, blue));
    EXPECT_TRUE(model.setFontFamily(0, "DejaVu Serif"));
    EXPECT_FALSE(model.setText(2, "Past"));
    model.setZValue(2.9f);
    model.setRotationZ(15.0f);
    model.setClipAffinityEnabled(true);
    // Item 0's text was not edited, so it can only come from what the model read from the engine.
    const QString first = model.getText(0);

    model.setEngineCaption(nullptr);
    EXPECT_EQ(model.getCaptionCount(), 2);
    EXPECT_EQ(model.getText(1), "Second");
    EXPECT_EQ(model.getText(0), first);
    EXPECT_EQ(model.getFontFamily(0), "DejaVu Serif");
    EXPECT_FLOAT_EQ(model.getTextColor(0).blue, 1.0f);
    // Past the last item the getters answer rest values: an empty text and a colour with alpha 0.
    EXPECT_EQ(model.getText(2), QString());
    EXPECT_FLOAT_EQ(model.getTextColor(2).alpha, 0.0f);
    // After attaching, the two ids differ: the style id is the engine's installed package, while
    // the package id remains the constructor's.
    EXPECT_EQ(model.getStyleId(), id);
    EXPECT_EQ(model.getPackageId(), "made-from");
    // The cache drops the fraction of 2.9, as it does for a plain caption. The rotation of 15 is
    // kept as given.
    EXPECT_FLOAT_EQ(model.getZValue(), 2.0f);
    EXPECT_FLOAT_EQ(model.getRotationZ(), 15.0f);
    EXPECT_TRUE(model.isClipAffinityEnabled());
    // The engine's range of 1 s for 2 s has replaced the constructor's 0 for 1 s and outlasts the
    // detach.
    EXPECT_EQ(model.getInPoint(), kSecond);
    EXPECT_EQ(model.getDuration(), 2 * kSecond);
    // Items can still be read after the detach but not edited: the call returns false and the
    // cached text stays.
    EXPECT_FALSE(model.setText(1, "Detached"));
    EXPECT_EQ(model.getText(1), "Second");
}

// Timing goes through the engine, which clamps it: a move before 0 stops
// at 0 and keeps the duration.
TEST_F(KSTrackCaptionTest, CaptionTimesAreClampedByTheEngine)
{
    CKSTrackCaption* caption = track->addModularCaption("Times", kSecond, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    // movePosition takes an offset: 1 s - 2 s would be -1 s, so the caption stops at 0 and covers
    // 0 to 2 s.
    caption->movePosition(-2 * kSecond);
    EXPECT_EQ(caption->getInPoint(), 0);
    EXPECT_EQ(caption->getDuration(), 2 * kSecond);
    // changeInPoint takes a position, not an offset, and returns the one that took effect. The out
    // point stays at 2 s, so the duration shrinks to 1.5 s.
    EXPECT_EQ(caption->changeInPoint(kSecond / 2), kSecond / 2);
    EXPECT_EQ(caption->getDuration(), 3 * kSecond / 2);
    // Now the in point stays at 0.5 s, and moving the out point to 3 s gives 2.5 s.
    EXPECT_EQ(caption->changeOutPoint(3 * kSecond), 3 * kSecond);
    EXPECT_EQ(caption->getDuration(), 5 * kSecond / 2);
    EXPECT_EQ(caption->engineCaption()->getOutPoint(), 3 * kSecond);

    // Detached, the caption keeps the last range the engine gave.
    CEkProjTrackCaption* engine = nullptr;
    // Hands out the engine caption through the argument; the release further down pairs with this
    // call. The pointer is also needed to attach the caption again after the detach.
    caption->getEngineCaption(&engine);
    ASSERT_EQ(engine, caption->engineCaption());
    caption->setEngineCaption(nullptr);
    EXPECT_EQ(caption->getInPoint(), kSecond / 2);
    EXPECT_EQ(caption->getDuration(), 5 * kSecond / 2);
    // Preset to a non-null pointer to show that a detached caption leaves the argument alone
    // instead of setting it to null.
    CEkProjTrackCaption* untouched = engine;
    caption->getEngineCaption(&untouched);
    EXPECT_EQ(untouched, engine);
    caption->setEngineCaption(engine);
    // One release for the one call that handed out the pointer. The detached call wrote nothing,
    // so it has none. The caption is attached again before this point.
    engine->release();
    EXPECT_EQ(caption->engineCaption(), engine);

    CKSTrackCaption detached(QString(), 0, 0);
    // -1 reports that there was no engine to ask; it cannot be confused with a real position, as
    // those are clamped at 0.
    EXPECT_EQ(detached.changeInPoint(0), -1);
    EXPECT_EQ(detached.changeOutPoint(kSecond), -1);
    detached.movePosition(kSecond);
    EXPECT_EQ(detached.getInPoint(), 0);
}

// Compound caption items: edits past the last item are refused and change
// nothing; placement, opacity and z value reach the engine.
TEST_F(KSTrackCaptionTest, CompoundCaptionItemsAndPlacement)
{
    QString id;
    CKSTrackCompoundCaption* caption = addCompound("5eed0701-1234-4abc-8def-000000000702", &id);
    // Covers 1 s to 3 s and holds items 0 and 1, which the index and timing checks below rely on.
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getStyleId(), id);
    EXPECT_TRUE(caption->setText(1, "Second"));
    EXPECT_EQ(caption->getText(1), "Second");
    const QString first = caption->getText(0);
    // 2 is one past the last item and -1 lies before the first, so both ends of the index range
    // are tested. Neither call may add an item or alter the two texts.
    EXPECT_FALSE(caption->setText(2, "Past"));
    EXPECT_FALSE(caption->setFontFamily(-1, "DejaVu Serif"));
    EXPECT_EQ(caption->getText(0), first);
    EXPECT_EQ(caption->getText(1), "Second");
    EXPECT_EQ(caption->getCaptionCount(), 2);

    caption->setOpacity(0.5f);
    caption->setZValue(2.9f);
    caption->setAnchor(QPointF(4, 4));
    EXPECT_FLOAT_EQ(caption->getOpacity(), 0.5f);
    // The full 2.9 is answered while attached; the dropped fraction shows only in a detached
    // model.
    EXPECT_FLOAT_EQ(caption->getZValue(), 2.9f);
    EXPECT_EQ(caption->getAnchor(), QPointF(4, 4));
    // The same clamp as for a plain caption: 1 s - 2 s stops at 0, and the duration stays 2 s
    // instead of losing the part before 0.
    caption->movePosition(-2 * kSecond);
    EXPECT_EQ(caption->getInPoint(), 0);
    EXPECT_EQ(caption->getDuration(), 2 * kSecond);
}
