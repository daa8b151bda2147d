#include "tests/app/shell/project/KSProjectTestSupport.h"

#include "app/timeline/KSTrackCaption.h"
#include "engine/project/captions/EkProjTrackCaption.h"

#include <QXmlStreamWriter>

#include <vector>

namespace {

class KSProjectCaptionTest : public KSProjectTrackObjectFixture {
protected:
    static QString elementOf(CKSTrackCaption* caption)
    {
        QByteArray element;
        QXmlStreamWriter writer(&element);
        CKSEngineManager::writeCaption(writer, caption->engineCaption());
        return QString::fromUtf8(element);
    }

    // The captions read from a "trackCaptions" of those elements over the
    // 4 s video, in the order they start.
    std::vector<CKSTrackCaption*> readCaptions(const QString& elements)
    {
        return readObjects<CKSTrackCaption>(
            "trackCaptions", elements,
            [](CKSVideoTrack* read, int64_t time, std::vector<CKSTrackCaption*>& here) {
                read->getCaptionsByTimelinePosition(time, here);
            });
    }

    static QString captionElement(const QString& attributes)
    {
        return "<caption text=\"Hello\" inPoint=\"1000000\" duration=\"2000000\" " + attributes +
               "/>";
    }
};

// A general caption with every look changed is written with its text, times
// and look, and reads back to the same element.
TEST_F(KSProjectCaptionTest, AGeneralCaptionRoundTrips)
{
    CKSTrackCaption* caption = track->addCaption("Caption & <text>", kSecond, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    caption->setFontFamily("DejaVu Serif");
    caption->setTextColor({1, 0.5f, 0, 1});
    caption->setBold(true);
    caption->setItalic(true);
    caption->setTextAlignment(2);
    caption->setDrawOutline(true);
    caption->setOutlineColor({0, 0, 1, 1});
    caption->setOutlineWidth(3);
    caption->setScaleX(1.5f);
    caption->setScaleY(0.5f);
    caption->setRotationZ(30);
    caption->setCaptionTranslation(QPointF(40, -20));
    caption->setOpacity(0.75f);
    caption->setBackgroundColor({0, 0, 0, 0.5f});
    caption->setClipAffinityEnabled(true);
    caption->engineCaption()->setDrawShadow(true);
    caption->engineCaption()->setZValue(2);
    caption->setAttachment("role", "title");

    const QString written = elementOf(caption);
    for (const char* expected :
         {"<caption type=\"general\" text=\"Caption &amp; &lt;text&gt;\" inPoint=\"1000000\" "
          "duration=\"2000000\"",
          "scaleX=\"1.5\" scaleY=\"0.5\" rotation=\"30\"", "zValue=\"2\"", "font=\"DejaVu Serif\"",
          "color=\"1,0.5,0,1\"", "bold=\"true\" italic=\"true\"", "align=\"right\" shadow=\"true\"",
          "outline=\"true\" outlineColor=\"0,0,1,1\"", "opacity=\"0.75\" bgColor=\"0,0,0,0.5\"",
          "clipAffinity=\"true\"", "<attachments><obj role=\"title\"/></attachments></caption>"})
        EXPECT_TRUE(written.contains(expected)) << expected << " in " << written.toStdString();
    EXPECT_FALSE(written.contains("contextId")) << written.toStdString();

    const std::vector<CKSTrackCaption*> read = readCaptions(written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->getText(), "Caption & <text>");
    EXPECT_EQ(read[0]->getInPoint(), kSecond);
    EXPECT_EQ(read[0]->getDuration(), 2 * kSecond);
    EXPECT_EQ(elementOf(read[0]).toStdString(), written.toStdString());
}

// A modular caption writes the modular group and no style; it reads back
// modular and the same.
TEST_F(KSProjectCaptionTest, AModularCaptionRoundTrips)
{
    CKSTrackCaption* caption = track->addModularCaption("Modular", 0, 3 * kSecond);
    ASSERT_NE(caption, nullptr);
    const QString written = elementOf(caption);
    EXPECT_TRUE(written.startsWith("<caption type=\"modular\"")) << written.toStdString();
    for (const char* modular :
         {"rendererId=", "contextId=", "animationId=", "inAnimationId=", "outAnimationId=",
          "animationPeroid=", "inAnimationDuration=", "outAnimationDuration="})
        EXPECT_TRUE(written.contains(modular)) << modular << " in " << written.toStdString();
    EXPECT_FALSE(written.contains("styleId")) << written.toStdString();
    const std::vector<CKSTrackCaption*> read = readCaptions(written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0]->isModular());
    EXPECT_EQ(elementOf(read[0]).toStdString(), written.toStdString());
}

// The reader's rules for odd values: unknown alignment words centre, only
// "absolute" spacing is absolute, whole z values, no affinity unless
// written, a caption without a type is general, a translation needs both
// coordinates and a colour four parts.
TEST_F(KSProjectCaptionTest, OptionalAttributesFollowTheirRules)
{
    const struct {
        const char* attributes;
        const char* expected;
    } cases[] = {
        {"align=\"justify\"", "align=\"center\""},
        {"align=\"vcenter\"", "align=\"vcenter\""},
        {"letterSpacingType=\"Absolute\"", "letterSpacingType=\"percentage\""},
        {"letterSpacingType=\"absolute\"", "letterSpacingType=\"absolute\""},
        {"zValue=\"3.7\"", "zValue=\"3\""},
        {"", "clipAffinity=\"false\""},
        {"clipAffinity=\"yes\"", "clipAffinity=\"true\""},
        {"", "<caption type=\"general\""},
        {"translationX=\"40\"", "translationX=\"0\" translationY=\"0\""},
    };
    for (const auto& c : cases) {
        const std::vector<CKSTrackCaption*> read = readCaptions(captionElement(c.attributes));
        ASSERT_EQ(read.size(), 1u) << c.attributes;
        const QString element = elementOf(read[0]);
        EXPECT_TRUE(element.contains(c.expected))
            << c.attributes << " gave " << element.toStdString();
    }
    // Without a written colour the caption keeps the colour it was made
    // with, and writes none.
    const std::vector<CKSTrackCaption*> plain = readCaptions(captionElement("color=\"1,0,0\""));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(elementOf(plain[0]).contains(" color=")) << elementOf(plain[0]).toStdString();
}

// Captions the track refuses add nothing, with their content; the reading
// goes on to the next.
TEST_F(KSProjectCaptionTest, RefusedCaptionsAreSkipped)
{
    const std::vector<CKSTrackCaption*> read = readCaptions(
        "<caption text=\"never\" inPoint=\"0\" duration=\"0\"><attachments><obj a=\"b\"/>"
        "</attachments></caption><unknown/>" +
        captionElement("scaleX=\"2\""));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->getText(), "Hello");
    EXPECT_TRUE(elementOf(read[0]).contains("scaleX=\"2\""));
    EXPECT_FALSE(elementOf(read[0]).contains("attachments"));
}

// A caption of a style package keeps the colours and outline its user
// gave it over the package's look, at every reading: the package comes
// first, the written look after it.
TEST_F(KSProjectCaptionTest, AStyledCaptionKeepsTheUsersLookOverItsPackage)
{
    const QString styleId = install(EkMakeCaptionStylePackage(folder, kCaptionStyleId), 2);
    CKSTrackCaption* caption = track->addCaption("Styled", 0, 2 * kSecond, styleId);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getFontFamily(), "DejaVu Serif");
    caption->setTextColor({1, 0, 0, 1});
    caption->setDrawOutline(true);
    caption->setOutlineColor({0, 1, 0, 1});
    caption->setOutlineWidth(4);
    const QString written = elementOf(caption);
    for (const char* expected : {"color=\"1,0,0,1\"", "outline=\"true\" outlineColor=\"0,1,0,1\"",
                                 "outlineWidth=\"4\"", "styleId=\"5eed0201-"})
        EXPECT_TRUE(written.contains(expected)) << expected << " in " << written.toStdString();

    // A second generation (reopen, undo) is the same again.
    const std::vector<CKSTrackCaption*> read = readCaptions(written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(elementOf(read[0]).toStdString(), written.toStdString());
    const std::vector<CKSTrackCaption*> again = readCaptions(elementOf(read[0]));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(elementOf(again[0]).toStdString(), written.toStdString());
}

// In the whole document, a track's captions are read back with the track:
// the document written again is the same.
TEST_F(KSProjectCaptionTest, TheDocumentKeepsItsCaptions)
{
    ASSERT_NE(track->addCaption("First", 0, kSecond), nullptr);
    ASSERT_NE(track->addCaption("Second", 2 * kSecond, kSecond), nullptr);
    const QByteArray written = manager->writeProjectXml(timeline, 0, {}, {});
    EXPECT_EQ(written.count("<caption "), 2);
    const QSharedPointer<CKSTimeline> read = readFresh(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(manager->writeProjectXml(read.data(), 0, {}, {}).toStdString(),
              written.toStdString());
    manager->removeTimeline(read.data());
}

} // namespace
