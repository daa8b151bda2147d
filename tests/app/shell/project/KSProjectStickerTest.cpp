/*
 * Checks how a sticker on a video track is turned into a "sticker" XML element and back. Most
 * tests put such elements into a small project document, read it into a new timeline and write the
 * sticker found there again, so a read sticker is judged by its written form. The expected values
 * are therefore text fragments, and a failure can come from the reading or from the writing.
 */
#include "tests/app/shell/project/KSProjectTestSupport.h"

#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

class KSProjectStickerTest : public KSProjectTrackObjectFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the folder and the engine manager that the install
        // below uses.
        KSProjectTrackObjectFixture::SetUp();
        stickerId = install(EkMakeAnimatedStickerPackage(folder, kStickerId), 3);
    }

    static QString elementOf(CKSTrackSticker* sticker)
    {
        QByteArray element;
        QXmlStreamWriter writer(&element);
        // No document start is written, so the result is a bare element that can go straight into
        // the container that readStickers builds.
        CKSEngineManager::writeSticker(writer, sticker->engineSticker());
        return QString::fromUtf8(element);
    }

    // The stickers read from a "trackStickers" of those elements over the
    // 4 s video.
    std::vector<CKSTrackSticker*> readStickers(const QString& elements)
    {
        // The track is asked every 0.1 s from 0 up to but not including 4 s, so a sticker must
        // cover one of those times to be returned. The fixture holds only the latest timeline
        // read: use the pointers before the next call.
        return readObjects<CKSTrackSticker>(
            "trackStickers", elements,
            [](CKSVideoTrack* read, int64_t time, std::vector<CKSTrackSticker*>& here) {
                read->getStickersByTimelinePosition(time, here);
            });
    }

    QString stickerElement(const QString& attributes) const
    {
        // The sticker runs from 1 s to 3 s, and its 2000 ms length is the upper bound the loop
        // period test relies on.
        return "<sticker type=\"general\" inPoint=\"1000000\" duration=\"2000000\" id=\"" +
               stickerId + "\" " + attributes + "/>";
    }

    QString stickerId;
};

// Every attribute is written in its place and reads back to the same
// element.
TEST_F(KSProjectStickerTest, EveryAttributeRoundTrips)
{
    CKSTrackSticker* sticker = addFixtureSticker(track);
    ASSERT_NE(sticker, nullptr);
    const QString written = elementOf(sticker);
    // The comparison is of whole strings, so the order of the attributes and the number formats
    // count as well as the values.
    EXPECT_EQ(written.toStdString(),
              "<sticker type=\"general\" inPoint=\"2000000\" duration=\"3000000\" scale=\"1.5\" "
              "rotation=\"30\" translationX=\"-100\" translationY=\"50\" horizontalFlip=\"true\" "
              "verticalFlip=\"false\" zValue=\"2\" id=\"" +
                  std::string(kStickerId) +
                  "\" volume=\"0.5\" opacity=\"0.75\" clipAffinity=\"true\" inAnimationId=\"" +
                  kStickerInId + "\" inAnimationDuration=\"500\" outAnimationId=\"" +
                  kStickerOutId + "\" outAnimationDuration=\"700\"/>");
    const std::vector<CKSTrackSticker*> read = readStickers(written);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(elementOf(read[0]), written);
}

// Without animations no animation attribute is written; a type other than
// "general" makes a custom sticker of the image.
TEST_F(KSProjectStickerTest, PlainAndCustomStickers)
{
    CKSTrackSticker* plain = track->addAnimatedSticker(0, kSecond, stickerId, false, "", false);
    ASSERT_NE(plain, nullptr);
    const QString written = elementOf(plain);
    // Leaving out the first letter lets one case-sensitive search catch both "animationId" and
    // "inAnimationId".
    EXPECT_FALSE(written.contains("nimation")) << written.toStdString();
    EXPECT_FALSE(written.contains("customSource")) << written.toStdString();

    const std::vector<CKSTrackSticker*> read =
        readStickers("<sticker type=\"Custom\" inPoint=\"0\" duration=\"1000000\" id=\"" +
                     stickerId + "\" customSource=\"" + imagePath + "\"/>");
    ASSERT_EQ(read.size(), 1u);
    const QString custom = elementOf(read[0]);
    // The type was read as "Custom" but is written in lower case, so the input's spelling is not
    // carried through.
    EXPECT_TRUE(custom.startsWith("<sticker type=\"custom\"")) << custom.toStdString();
    EXPECT_TRUE(custom.contains("customSource=\"" + imagePath + "\"")) << custom.toStdString();
}

// Whole z values only; without "clipAffinity" a read sticker does not
// follow its clip; a translation needs both coordinates.
TEST_F(KSProjectStickerTest, OptionalAttributesFollowTheirRules)
{
    // Each row pairs the attributes added to the element with a fragment its rewritten form must
    // contain. A zValue of 1.5 is neither rounded nor cut to 1 but gives 0, and a lone
    // translationX of 40 leaves both coordinates at 0.
    const struct {
        const char* attributes;
        const char* expected;
    } cases[] = {
        {"zValue=\"2\"", "zValue=\"2\""},
        {"zValue=\"1.5\"", "zValue=\"0\""},
        {"", "clipAffinity=\"false\""},
        {"clipAffinity=\"1\"", "clipAffinity=\"true\""},
        {"translationX=\"40\"", "translationX=\"0\" translationY=\"0\""},
        {"translationX=\"40\" translationY=\"-8\"", "translationX=\"40\" translationY=\"-8\""},
    };
    for (const auto& c : cases) {
        const std::vector<CKSTrackSticker*> read = readStickers(stickerElement(c.attributes));
        ASSERT_EQ(read.size(), 1u) << c.attributes;
        EXPECT_TRUE(elementOf(read[0]).contains(c.expected))
            << c.attributes << " gave " << elementOf(read[0]).toStdString();
    }
}

// Loop periods are whole milliseconds between 1 and the sticker's length.
TEST_F(KSProjectStickerTest, LoopPeriodsAreBoundedByTheEngine)
{
    // Loop animations are installed as asset type 16, next to 17 for in and 18 for out animations.
    const QString loop = install(EkMakeStickerAnimationPackage(folder,
                                                               "5eed1601-1234-4abc-8def-"
                                                               "000000001601",
                                                               16),
                                 16);
    // A period of 0 is raised to 1, 400 is kept, and 9000 is cut to the sticker's 2000 ms.
    const struct {
        const char* period;
        const char* expected;
    } cases[] = {{"0", "1"}, {"400", "400"}, {"9000", "2000"}};
    for (const auto& c : cases) {
        // "animationPeroid" is the attribute's spelling in the document, for reading and writing
        // alike.
        const std::vector<CKSTrackSticker*> read = readStickers(
            stickerElement("animationId=\"" + loop + "\" animationPeroid=\"" + c.period + "\""));
        ASSERT_EQ(read.size(), 1u) << c.period;
        EXPECT_TRUE(elementOf(read[0]).contains(
            QString("animationId=\"%1\" animationPeroid=\"%2\"").arg(loop, c.expected)))
            << c.period << " gave " << elementOf(read[0]).toStdString();
    }
}

// Stickers the engine refuses add nothing; the reading goes on.
TEST_F(KSProjectStickerTest, RefusedStickersAreSkipped)
{
    // The valid sticker stands last, so it is found only if reading continues past a start beyond
    // the 4 s video, a zero duration, an unknown element and an id without a package.
    const std::vector<CKSTrackSticker*> read = readStickers(
        "<sticker type=\"general\" inPoint=\"9000000\" duration=\"1000000\" id=\"" + stickerId +
        "\"/><sticker type=\"general\" inPoint=\"0\" duration=\"0\" id=\"" + stickerId +
        "\"/><unknown/><sticker type=\"general\" inPoint=\"0\" duration=\"1000000\" "
        "id=\"not-installed\"/>" +
        stickerElement("scale=\"2\""));
    ASSERT_EQ(read.size(), 1u);
    // Only the last element has a scale, which shows that it is the one that was kept.
    EXPECT_TRUE(elementOf(read[0]).contains("scale=\"2\""));
}

} // namespace
