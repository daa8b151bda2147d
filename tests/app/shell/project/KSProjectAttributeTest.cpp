// How the reader takes the attributes of the document: booleans, frame
// rates, rotations, colours, drawing orders, trims, gains, speeds and
// transition kinds, each as a table of cases.
#include "tests/app/shell/project/KSProjectTestSupport.h"

#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

#include <QStringList>

namespace {

// The defaults for tests that are not about the timeline's own attributes. The frame rate test
// passes its own set instead.
const char kTimelineAttributes[] =
    R"(resWidth="640" resHeight="360" fps="25/1" sampleRate="48000")";

// Both texts go in through one arg call, which replaces the markers in a single pass, so a percent
// sign inside the inserted content is not taken for a marker.
QByteArray document(const QString& timelineContent,
                    const QString& timelineAttributes = kTimelineAttributes)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<KSProject version="1.0.0" rulerDuration="0"><timeline %1>%2</timeline></KSProject>)")
        .arg(timelineAttributes, timelineContent)
        .toUtf8();
}

// Tests work with raw pointers to clips and effects, so the fixture keeps a shared pointer to each
// timeline it has read until the test ends.
class KSProjectAttributeTest : public KSProjectFixture {
protected:
    void TearDown() override
    {
        // The manager lets go of the timelines first, then the fixture drops its own references,
        // and only then does the base class tear down.
        for (const QSharedPointer<CKSTimeline>& timeline : qAsConst(read))
            manager->removeTimeline(timeline.data());
        read.clear();
        KSProjectFixture::TearDown();
    }

    CKSTimeline* readTimeline(const QByteArray& data)
    {
        const QSharedPointer<CKSTimeline> timeline = readFresh(data);
        // Without this reference the local shared pointer would be the fixture's only hold on the
        // timeline, and it ends with this function. A failed reading is not kept and gives null.
        if (timeline)
            read.append(timeline);
        return timeline.data();
    }

    // One video clip of the test's video with the extra attributes.
    CKSVideoClip* readVideoClip(const QString& attributes)
    {
        CKSTimeline* timeline = readTimeline(document(
            QStringLiteral(R"(<videoTracks><videoTrack><videos><video path="%1" avfileType="0" )"
                           R"(inPoint="0" %2/></videos></videoTrack></videoTracks>)")
                .arg(videoPath, attributes)));
        // Null tells the test that the document was refused or did not give exactly one video
        // track, so callers assert on the result before using it.
        if (!timeline || timeline->videoTrackCount() != 1)
            return nullptr;
        return static_cast<CKSVideoClip*>(timeline->getVideoTrackByIndex(0)->getClipByIndex(0));
    }

    // The timeline effect of one "timelineVideoFx" element.
    CKSTimelineFilter* readTimelineFx(const QString& name, const QString& attributes,
                                      const QString& content = {})
    {
        // Timeline effects lie over content.
        CKSTimeline* timeline = readTimeline(document(
            QStringLiteral(R"(<videoTracks><videoTrack><videos><video path="%4" avfileType="0" )"
                           R"(inPoint="0"/></videos></videoTrack></videoTracks>)"
                           R"(<timelineVideoFxs><timelineVideoFx inPoint="0" duration="1000000" )"
                           R"(type="builtin" defName="%1" %2>%3</timelineVideoFx>)"
                           R"(</timelineVideoFxs>)")
                .arg(name, attributes, content, videoPath)));
        // The document holds a single effect, so the first one is the one under test. Null means
        // that the timeline was not read or has no effect.
        return timeline ? timeline->getFirstTimelineVideoFx() : nullptr;
    }

    QVector<QSharedPointer<CKSTimeline>> read;
};

// The words "true" and "yes" count in any case. Other text is true only as a nonzero integer: "-3"
// is true, while "2.5" is no integer and "on" no known word, so both are false.
TEST(KSProjectBooleanTest, ReadsTheBooleanWordsAndIntegers)
{
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"TRUE", true}, {"yes", true},  {"Yes", true}, {"1", true},
                 {"7", true},    {"-3", true},   {"false", false}, {"no", false}, {"0", false},
                 {"", false},    {"on", false},  {"2.5", false}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // QStringRef only points into the string, so the text needs a named variable that outlives
        // the call.
        EXPECT_EQ(CKSEngineManager::readBoolText(QStringRef(&text)), c.value) << c.text;
    }
}

// The comparison minds the case: "NDC" gives type 0, while "ndc", an empty value and "timeline"
// all give 1.
TEST_F(KSProjectAttributeTest, RegionCoordinateSystemIsNdcOnlyForTheExactWord)
{
    const struct {
        const char* text;
        int type;
    } cases[] = {{"NDC", 0}, {"ndc", 1}, {"timeline", 1}, {"", 1}};
    for (const auto& c : cases) {
        CKSTimelineFilter* fx = readTimelineFx(
            "Mosaic", QStringLiteral(R"(regionCoordinateSystemType="%1")").arg(c.text));
        ASSERT_NE(fx, nullptr) << c.text;
        EXPECT_EQ(fx->fxInstance()->getRegionCoordinateSystemType(), c.type) << c.text;
    }
}

// A new timeline takes "fps" only as two integers split at "/".
TEST_F(KSProjectAttributeTest, FrameRateIsTakenOnlyFromTwoIntegers)
{
    // The rejected forms fall back to 25/1, which is the reader's own default here, as these
    // documents do not use kTimelineAttributes. "30" has one part, "30/1/2" has three, and
    // "30.5/1" has a part that is no integer.
    const struct {
        const char* fps;
        SEkRational rate;
    } cases[] = {{"30/1", {30, 1}},    {"30000/1001", {30000, 1001}}, {"30", {25, 1}},
                 {"30/1/2", {25, 1}}, {"a/b", {25, 1}},             {"30.5/1", {25, 1}}};
    for (const auto& c : cases) {
        CKSTimeline* timeline = readTimeline(document(
            {}, QStringLiteral(R"(resWidth="640" resHeight="360" fps="%1" sampleRate="44100")")
                    .arg(c.fps)));
        ASSERT_NE(timeline, nullptr) << c.fps;
        const SEkRational rate = timeline->engineTimeline()->getFrameRate();
        EXPECT_EQ(rate.num, c.rate.num) << c.fps;
        EXPECT_EQ(rate.den, c.rate.den) << c.fps;
        // The other attributes are still taken when the frame rate is rejected. The sample rate
        // and width are checked in each case for that reason.
        EXPECT_EQ(timeline->engineTimeline()->getAudioResolution().sampleRate, 44100);
        EXPECT_EQ(timeline->engineTimeline()->getVideoResolution().imageWidth, 640);
    }
}

// The stored value is the number of quarter turns within one full turn: 270 gives 3, 360 wraps
// round to 0, and text that is no number gives 0.
TEST_F(KSProjectAttributeTest, ExtraRotationIsReadInQuarterTurns)
{
    const struct {
        const char* degrees;
        int turns;
    } cases[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}, {"360", 0}, {"abc", 0}};
    for (const auto& c : cases) {
        CKSVideoClip* clip = readVideoClip(QStringLiteral(R"(extraRotation="%1")").arg(c.degrees));
        ASSERT_NE(clip, nullptr) << c.degrees;
        EXPECT_EQ(clip->getExtraRotation(), c.turns) << c.degrees;
    }
}

// A real truncated toward zero, wherever a drawing order is read.
TEST_F(KSProjectAttributeTest, DrawingOrderIsTruncatedTowardZero)
{
    // The cases tell truncation from its neighbours: rounding would make 3.7 a 4, and rounding
    // down would make -1.5 a -2. "1e+06" needs a parser for reals, as an integer parser stops at
    // the exponent.
    const struct {
        const char* text;
        int z;
    } cases[] = {{"2", 2}, {"2.5", 2}, {"3.7", 3}, {"-1.5", -1}, {"1e+06", 1000000}, {"x", 0}};
    for (const auto& c : cases) {
        CKSTimelineFilter* fx = readTimelineFx("Mosaic", QStringLiteral(R"(zValue="%1")").arg(c.text));
        ASSERT_NE(fx, nullptr) << c.text;
        EXPECT_EQ(fx->zValue(), c.z) << c.text;
    }
}

// Colours of any other number of parts leave the parameter as it was.
TEST_F(KSProjectAttributeTest, ColoursNeedFourParts)
{
    // Three and five parts both leave red 0 and alpha 1, the values the effect starts with. The
    // last case sets alpha to 0.5, which shows that the fourth part is really read.
    const struct {
        const char* value;
        float red;
        float alpha;
    } cases[] = {{"1,0.5,0,1", 1.0f, 1.0f}, {"1,0.5,0", 0.0f, 1.0f}, {"1,0.5,0,1,1", 0.0f, 1.0f},
                 {"0.25,0,0,0.5", 0.25f, 0.5f}};
    for (const auto& c : cases) {
        CKSTimelineFilter* fx = readTimelineFx(
            "Vignette", {},
            QStringLiteral(R"(<fxParams><fxParam type="color" key="Color" value="%1"/></fxParams>)")
                .arg(c.value));
        ASSERT_NE(fx, nullptr) << c.value;
        const SEkColor color = fx->fxInstance()->getColorVal("Color");
        EXPECT_FLOAT_EQ(color.red, c.red) << c.value;
        EXPECT_FLOAT_EQ(color.alpha, c.alpha) << c.value;
    }
}

TEST_F(KSProjectAttributeTest, ClipTrimsGainsAndSpeeds)
{
    // A trim in without its trim out places the whole file.
    CKSVideoClip* whole = readVideoClip(R"(trimIn="1000000")");
    ASSERT_NE(whole, nullptr);
    // The lone trim in of 1000000 is dropped rather than combined with the end of the file, so the
    // clip runs from 0 to the video's full 4 s.
    EXPECT_EQ(whole->getTrimIn(), 0);
    EXPECT_EQ(whole->getTrimOut(), 4 * kSecond);

    CKSVideoClip* half = readVideoClip(R"(trimIn="0" trimOut="2000000" volume="0.5")");
    ASSERT_NE(half, nullptr);
    float left = 0, right = 0;
    // The document has one volume, and the reader applies it to the left and the right channel
    // alike.
    half->engineClip()->getVolumeGain(&left, &right);
    EXPECT_FLOAT_EQ(left, 0.5f);
    EXPECT_FLOAT_EQ(right, 0.5f);

    // The constant speed survives the empty curve written beside it; a curve
    // replaces it.
    CKSVideoClip* constant =
        readVideoClip(R"(trimIn="0" trimOut="2000000" speed="2" curvesSpeedString="")");
    // An empty curve text must not count as a curve. If it did, the clip would turn variable and
    // lose its speed of 2.
    ASSERT_NE(constant, nullptr);
    EXPECT_DOUBLE_EQ(constant->getSpeed(), 2.0);
    EXPECT_FALSE(constant->isVariableSpeed());
    // Two seconds of source played at speed 2 fill one second of the timeline: 2000000 / 2 =
    // 1000000.
    EXPECT_EQ(constant->getOutPoint(), kSecond);
    // The raw string with the curve has its own delimiter, x, because the text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    CKSVideoClip* curved = readVideoClip(
        R"(trimIn="0" trimOut="2000000" speed="2" )"
        R"x(curvesSpeedString="(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)(1,2)")x");
    ASSERT_NE(curved, nullptr);
    EXPECT_TRUE(curved->isVariableSpeed());
}

TEST_F(KSProjectAttributeTest, TransitionKindsAndMatchModes)
{
    // Two clips that touch at 2000000, which gives the transition at index 0 a cut to sit on. The
    // path marker occurs twice, and one arg call fills both.
    const QString clips = QStringLiteral(
        R"(<video path="%1" avfileType="0" trimIn="0" trimOut="2000000" inPoint="0"/>)"
        R"(<video path="%1" avfileType="0" trimIn="0" trimOut="2000000" inPoint="2000000"/>)");
    // The clip elements get their path before they are inserted, so the outer arg call only has to
    // place the finished elements and the audio path.
    CKSTimeline* timeline = readTimeline(document(
        QStringLiteral(R"(<videoTracks><videoTrack><videos>%1</videos><transitions>)"
                       R"(<transition index="0" defName="Fade" duration="500000"/>)"
                       R"(</transitions></videoTrack></videoTracks>)"
                       R"(<audioTracks><audioTrack><audios>)"
                       R"(<audio path="%2" trimIn="0" trimOut="2000000" inPoint="0"/>)"
                       R"(<audio path="%2" trimIn="0" trimOut="2000000" inPoint="2000000"/>)"
                       R"(</audios><transitions><transition index="0" type="builtin" )"
                       R"(defName="Audio Fading" duration="500000" matchMode="2"/>)"
                       R"(</transitions></audioTrack></audioTracks>)")
            .arg(clips.arg(videoPath), audioPath)));
    ASSERT_NE(timeline, nullptr);
    // The index is that of the clip before the cut. The cast gives access to the kind and name,
    // which the test reads through the video class.
    const auto* video = static_cast<CKSVideoTransition*>(
        timeline->getVideoTrackByIndex(0)->getTransitionBySourceClipIndex(0));
    ASSERT_NE(video, nullptr) << "a transition without a type is built in";
    EXPECT_EQ(video->kind(), CKSVideoTransition::BuiltinKind);
    EXPECT_EQ(video->getNameOrPackageId(), "Fade");
    const CKSTransition* audio =
        timeline->getAudioTrackByIndex(0)->getTransitionBySourceClipIndex(0);
    ASSERT_NE(audio, nullptr);
    // The written match mode 2 comes out of the engine as 1, so this number must not be expected
    // to pass through unchanged.
    EXPECT_EQ(audio->engineTransition()->getMatchMode(), 1);
}

} // namespace
