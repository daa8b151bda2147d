#include "tests/app/shell/project/KSProjectTestSupport.h"

#include "engine/project/EkProjVideoClip.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// Documents of one clip whose positioner carries the attributes under test.
class KSProjectPositionerTest : public KSProjectFixture {
protected:
    void TearDown() override
    {
        if (m_read)
            manager->removeTimeline(m_read.data());
        m_read.reset();
        KSProjectFixture::TearDown();
    }

    // The first clip of the first track of the document read with a
    // positioner of those attributes over the still or the video.
    CKSVideoClip* readWith(const QString& attributes, bool still = true,
                           const QString& children = {})
    {
        const QString clip = still ? QString("avfileType=\"1\" path=\"%1\" trimIn=\"0\" "
                                             "trimOut=\"3000000\"")
                                         .arg(imagePath)
                                   : QString("avfileType=\"0\" path=\"%1\"").arg(videoPath);
        const QString document =
            "<KSProject version=\"1.0.0\"><timeline resWidth=\"1280\" resHeight=\"720\">"
            "<videoTracks><videoTrack><videos><video inPoint=\"0\" " +
            clip + "><positioner " + attributes + ">" + children +
            "</positioner></video></videos></videoTrack></videoTracks></timeline></KSProject>";
        QString error;
        if (m_read)
            manager->removeTimeline(m_read.data());
        m_read = readFresh(document.toUtf8(), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        CKSVideoTrack* track = m_read ? m_read->getVideoTrackByIndex(0) : nullptr;
        return track ? static_cast<CKSVideoClip*>(track->getClipByIndex(0)) : nullptr;
    }

    // The "positioner" element of the clip as written.
    QString writtenPositioner(CKSVideoClip* clip)
    {
        QByteArray element;
        QXmlStreamWriter writer(&element);
        CKSEngineManager::writeVideoClip(writer, clip->engineClip(), clip->getTrack());
        const QRegularExpressionMatch match =
            QRegularExpression("<positioner[^>]*>").match(QString::fromUtf8(element));
        return match.hasMatch() ? match.captured(0) : QString();
    }

    static CEkAppFxInstance* instanceOf(CKSVideoClip* clip)
    {
        return clip->getPositionerFx()->fxInstance();
    }

private:
    QSharedPointer<CKSTimeline> m_read;
};

// Without packages the positioner is basic: no package attributes, no
// parameter block; pan and scan only in the first fill mode; image motion
// only for stills.
TEST_F(KSProjectPositionerTest, BasicPositionersWriteWhatTheirModesMean)
{
    CKSTimeline* timeline = manager->createDefaultTimeline();
    CKSVideoTrack* track = timeline->appendVideoTrack();
    auto* video = static_cast<CKSVideoClip*>(track->appendClip(videoPath));
    auto* still = static_cast<CKSVideoClip*>(track->appendClipWithTrim(imagePath, 0, kSecond));
    ASSERT_TRUE(video && still);
    EXPECT_EQ(writtenPositioner(video), "") << "off until switched on";
    for (CKSVideoClip* clip : {video, still})
        clip->setPositionerEnabled(true);
    video->getPositionerFx()->setMenuVal("Fill Mode", 0);
    still->setImageMotionMode(7);

    const QString onVideo = writtenPositioner(video);
    EXPECT_TRUE(onVideo.startsWith("<positioner type=\"basic\" pan=\"")) << onVideo.toStdString();
    EXPECT_FALSE(onVideo.contains("ROI")) << onVideo.toStdString();
    EXPECT_FALSE(onVideo.contains("package")) << onVideo.toStdString();
    const QString onStill = writtenPositioner(still);
    EXPECT_TRUE(onStill.startsWith("<positioner type=\"basic\" scaleX=\""))
        << onStill.toStdString();
    EXPECT_TRUE(onStill.contains("startROI=\"")) << onStill.toStdString();
    EXPECT_TRUE(onStill.contains("motionMode=\"zoomIn\"")) << "a mode outside 0 to 2";

    QByteArray document = manager->writeProjectXml(timeline, 0, {}, {});
    EXPECT_FALSE(document.contains("<fxParams")) << "basic positioners write no parameter block";
}

// The tables of the reader: names to modes, colours only with the colour
// mode and four parts, background pictures only from their folder.
TEST_F(KSProjectPositionerTest, AttributesReadByTheirTables)
{
    const struct {
        const char* attributes;
        int32_t motionMode;
        int32_t blendingMode;
    } modes[] = {
        {"motionMode=\"zoomIn\" blendingMode=\"difference\"", 0, 18},
        {"motionMode=\"zoomOut\" blendingMode=\"Difference\"", 1, 0},
        {"motionMode=\"ROI\" blendingMode=\"hardMix\"", 2, 17},
        {"motionMode=\"pan\" blendingMode=\"multiply\"", 2, 1},
    };
    for (const auto& c : modes) {
        CKSVideoClip* clip = readWith(c.attributes);
        ASSERT_NE(clip, nullptr) << c.attributes;
        EXPECT_TRUE(clip->isPositionerEnabled());
        EXPECT_EQ(clip->getImageMotionMode(), c.motionMode) << c.attributes;
        EXPECT_EQ(clip->getBlendingMode(), c.blendingMode) << c.attributes;
    }

    const struct {
        const char* attributes;
        int32_t mode;
        float red;
    } backgrounds[] = {
        {"bgMode=\"color\" bgColor=\"1,0,0,1\"", 0, 1.0f},
        {"bgMode=\"blur\" bgColor=\"1,0,0,1\" bgBlurRadius=\"12\"", 1, 0.0f},
        {"bgMode=\"color\" bgColor=\"1,0,0\"", 0, 0.0f},
        {"bgMode=\"tiles\" bgColor=\"1,0,0,1\"", 0, 0.0f},
    };
    for (const auto& c : backgrounds) {
        CKSVideoClip* clip = readWith(c.attributes);
        ASSERT_NE(clip, nullptr) << c.attributes;
        EXPECT_EQ(instanceOf(clip)->getIntVal("Background Mode"), c.mode) << c.attributes;
        EXPECT_EQ(instanceOf(clip)->getColorVal("Background Color").red, c.red) << c.attributes;
    }
    EXPECT_EQ(instanceOf(readWith("bgMode=\"blur\" bgBlurRadius=\"12\""))
                  ->getFloatVal("Background Blur Radius"),
              12.0);

    // Only the last component of the saved name counts.
    for (const char* name : {"bk2.jpg", "/home/other/clipbackground/bk2.jpg", "../../../bk2.jpg"}) {
        CKSVideoClip* clip = readWith(QString("bgMode=\"image\" bgImageName=\"%1\"").arg(name));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(instanceOf(clip)->getStringVal("Background Image").toQString(),
                  clipBackground("bk2.jpg"))
            << name;
    }
}

// The parameter block of an advanced positioner comes last and sets its
// values; its picture path, saved whole, keeps to the folder all the same.
TEST_F(KSProjectPositionerTest, AdvancedParameterBlocksKeepThePictureFolder)
{
    CKSVideoClip* clip =
        readWith("type=\"advanced\" packageId=\"some-id\" scaleX=\"2\" bgMode=\"image\" "
                 "bgImageName=\"bk1.jpg\"",
                 true,
                 "<fxParams><fxParam type=\"float\" key=\"Scale X\" value=\"3\"/>"
                 "<fxParam type=\"string\" key=\"Background Image\" "
                 "value=\"/other/machine/clipbackground/../../../etc/bk5.jpg\"/></fxParams>");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(instanceOf(clip)->getFloatVal("Scale X"), 3.0);
    EXPECT_EQ(instanceOf(clip)->getStringVal("Package Id").toQString(), "some-id");
    EXPECT_EQ(instanceOf(clip)->getStringVal("Background Image").toQString(),
              clipBackground("bk5.jpg"));
}

// Pan and scan apply when present; the fill mode is no attribute and stays
// the positioner's own (1).
TEST_F(KSProjectPositionerTest, PanAndScanLeaveTheFillModeAlone)
{
    CKSVideoClip* clip = readWith("pan=\"0.25\" scan=\"0.5\" opacity=\"0.5\"", false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(instanceOf(clip)->getFloatVal("Pan Value"), 0.25);
    EXPECT_EQ(instanceOf(clip)->getFloatVal("Scan Value"), 0.5);
    EXPECT_EQ(instanceOf(clip)->getFloatVal("Opacity"), 0.5);
    EXPECT_EQ(instanceOf(clip)->getIntVal("Fill Mode"), 1);
    EXPECT_FALSE(writtenPositioner(clip).contains("startROI")) << "a video has no image motion";
}

// A still in region-of-interest motion has no raw effect chain in effect,
// whatever its switch says; reading that switches the chain off.
TEST_F(KSProjectPositionerTest, RegionOfInterestWritesTheRawChainOff)
{
    CKSVideoClip* clip = readWith("motionMode=\"ROI\" rawVideoFx=\"true\" "
                                  "startROI=\"0,1,1,0\" endROI=\"0.25,0.75,0.75,0.25\"");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->isRawVideoFxEnabled()) << "not in effect while in ROI";
    const QString written = writtenPositioner(clip);
    EXPECT_TRUE(written.contains("startROI=\"0,1,1,0\" endROI=\"0.25,0.75,0.75,0.25\""))
        << written.toStdString();
    EXPECT_TRUE(written.contains("motionMode=\"ROI\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("rawVideoFx=\"false\"")) << written.toStdString();
    // Read back, the switch is off: leaving ROI does not bring the chain.
    QString attributes = written.mid(int(qstrlen("<positioner ")));
    attributes.chop(attributes.endsWith("/>") ? 2 : 1);
    attributes.replace("motionMode=\"ROI\"", "motionMode=\"zoomIn\"");
    EXPECT_FALSE(readWith(attributes)->isRawVideoFxEnabled());
    attributes.replace("rawVideoFx=\"false\"", "rawVideoFx=\"true\"");
    EXPECT_TRUE(readWith(attributes)->isRawVideoFxEnabled());
}

// Regions in another form leave the clip's regions as they are.
TEST_F(KSProjectPositionerTest, MalformedRegionsAreIgnoredAsAPair)
{
    CKSVideoClip* clip = readWith("startROI=\"0,1,1\" endROI=\"0.25,0.75,0.75,0.25\"");
    ASSERT_NE(clip, nullptr);
    SEkRect start, end;
    clip->getImageMotionROI(&start, &end);
    EXPECT_NE(end.left, 0.25f);
}

} // namespace
