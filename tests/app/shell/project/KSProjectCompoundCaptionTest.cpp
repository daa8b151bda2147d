#include "tests/app/shell/project/KSProjectTestSupport.h"

#include "app/timeline/KSTrackCompoundCaption.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"

#include <QXmlStreamWriter>

#include <vector>

namespace {

class KSProjectCompoundCaptionTest : public KSProjectTrackObjectFixture {
protected:
    static QString elementOf(const CKSTrackCompoundCaption* caption)
    {
        QByteArray element;
        QXmlStreamWriter writer(&element);
        CKSEngineManager::writeCompoundCaption(writer, caption);
        return QString::fromUtf8(element);
    }

    // The compound captions read from a "trackCompoundCaptions" of those
    // elements over the 4 s video, in the order they start.
    std::vector<CKSTrackCompoundCaption*> readCaptions(const QString& elements)
    {
        return readObjects<CKSTrackCompoundCaption>(
            "trackCompoundCaptions", elements,
            [](CKSVideoTrack* read, int64_t time, std::vector<CKSTrackCompoundCaption*>& here) {
                read->getCompoundCaptionsByTimelinePosition(time, here);
            });
    }

    QString packageId()
    {
        return install(EkMakeCompoundCaptionPackage(folder, kCompoundCaptionId), 7);
    }

    // A compound caption element of the package from 1 s to 3 s with the
    // attributes and children.
    QString captionElement(const QString& attributes, const QString& items = {})
    {
        return "<compoundCaption inPoint=\"1000000\" duration=\"2000000\" styleId=\"" +
               packageId() + "\" " + attributes + ">" + items + "</compoundCaption>";
    }
};

// Name, times, placement, package and every item are written and read back
// to the same element.
TEST_F(KSProjectCompoundCaptionTest, ACompoundCaptionRoundTripsWithItsItems)
{
    CKSTrackCompoundCaption* caption = addFixtureCaptions(track);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getCaptionCount(), 2);

    const QString written = elementOf(caption);
    for (const char* expected :
         {"<compoundCaption displayName=\"Opening &amp; &lt;titles&gt;\" inPoint=\"1000000\" "
          "duration=\"2000000\" anchorX=\"10\" anchorY=\"-5\" scaleX=\"1.25\" scaleY=\"0.75\" "
          "rotation=\"-15\" translationX=\"30\" translationY=\"20\" zValue=\"3\" "
          "styleId=\"5eed0701-1234-4abc-8def-000000000701\" opacity=\"0.5\" "
          "clipAffinity=\"true\">",
          "<captionItem index=\"0\" text=\"Main title\" font=\"DejaVu Serif\" color=\"1,1,1,1\"/>",
          "<captionItem index=\"1\" text=\"Subtitle\" font=\"DejaVu Sans\" "
          "color=\"0,0.5,1,1\"/></compoundCaption>"})
        EXPECT_TRUE(written.contains(expected)) << expected << " in " << written.toStdString();
    EXPECT_FALSE(written.contains("attachments"));

    const std::vector<CKSTrackCompoundCaption*> read = readCaptions(written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->displayName, "Opening & <titles>");
    EXPECT_EQ(read[0]->getText(0), "Main title");
    EXPECT_EQ(elementOf(read[0]).toStdString(), written.toStdString());
}

// The reader's rules: attributes apply only when present (no affinity
// unless written, a translation needs both coordinates), whole z values, an
// item without colour keeps its colour and without text gets the empty
// text, an index the caption lacks is refused, unknown children are read
// through.
TEST_F(KSProjectCompoundCaptionTest, AttributesAndItemsFollowTheirRules)
{
    const struct {
        const char* attributes;
        const char* items;
        const char* expected;
    } cases[] = {
        {"", "", "clipAffinity=\"false\""},
        {"", "", "displayName=\"\""},
        {"zValue=\"3.7\"", "", "zValue=\"3\""},
        {"translationX=\"40\"", "", "translationX=\"0\" translationY=\"0\""},
        {"anchorX=\"7\" anchorY=\"8\"", "", "anchorX=\"7\" anchorY=\"8\""},
        {"", "<captionItem index=\"1\" text=\"Sub\" font=\"DejaVu Serif\"/>",
         "<captionItem index=\"1\" text=\"Sub\" font=\"DejaVu Serif\" color=\"1,1,1,1\"/>"},
        {"", "<captionItem index=\"0\" font=\"DejaVu Sans\" color=\"1,0,0\"/>",
         "<captionItem index=\"0\" text=\"\" font=\"DejaVu Sans\" color=\"1,1,1,1\"/>"},
        {"",
         "<other><captionItem index=\"0\" text=\"Inside\" font=\"F\" color=\"0,1,0,1\"/></other>",
         "<captionItem index=\"0\" text=\"Inside\" font=\"F\" color=\"0,1,0,1\"/>"},
        {"", "<captionItem index=\"5\" text=\"Nowhere\"/><captionItem index=\"-1\" text=\"No\"/>",
         "<captionItem index=\"1\" text=\"Subtitle\""},
    };
    for (const auto& c : cases) {
        const std::vector<CKSTrackCompoundCaption*> read =
            readCaptions(captionElement(c.attributes, c.items));
        ASSERT_EQ(read.size(), 1u) << c.attributes << c.items;
        EXPECT_EQ(read[0]->getCaptionCount(), 2);
        const QString element = elementOf(read[0]);
        EXPECT_TRUE(element.contains(c.expected))
            << c.attributes << c.items << " gave " << element.toStdString();
    }
}

// A compound caption of a package that is not installed, or over no time,
// is dropped with its items; the next one is read.
TEST_F(KSProjectCompoundCaptionTest, RefusedCompoundCaptionsAreSkipped)
{
    const std::vector<CKSTrackCompoundCaption*> read =
        readCaptions("<compoundCaption inPoint=\"0\" duration=\"1000000\" "
                     "styleId=\"5eed0799-1234-4abc-8def-000000000799\"><captionItem index=\"0\" "
                     "text=\"never\"/></compoundCaption><compoundCaption inPoint=\"0\" "
                     "duration=\"0\" styleId=\"" +
                     packageId() + "\"/><unknown/>" +
                     captionElement("displayName=\"Kept\"",
                                    "<captionItem index=\"0\" text=\"Read\" font=\"F\"/>"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->displayName, "Kept");
    EXPECT_EQ(read[0]->getText(0), "Read");
    EXPECT_EQ(read[0]->getInPoint(), kSecond);
}

// In the whole document a track's compound captions come back with it: the
// document written again is the same.
TEST_F(KSProjectCompoundCaptionTest, TheDocumentKeepsItsCompoundCaptions)
{
    ASSERT_NE(addFixtureCaptions(track), nullptr);
    const QByteArray written = manager->writeProjectXml(timeline, 0, {}, {});
    EXPECT_EQ(written.count("<trackCompoundCaptions>"), 1);
    EXPECT_EQ(written.count("<captionItem "), 2);
    const QSharedPointer<CKSTimeline> read = readFresh(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(manager->writeProjectXml(read.data(), 0, {}, {}).toStdString(),
              written.toStdString());
    manager->removeTimeline(read.data());
}

} // namespace
