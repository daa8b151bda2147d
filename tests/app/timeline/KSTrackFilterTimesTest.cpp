#include "app/timeline/KSTrackFilterTimes.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkProjTrackFilter.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

namespace {

// A track filter over [1 s, 3 s) in a default timeline's project, as a
// caption or sticker has.
class KSTrackFilterTimesTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        CKSTimeline* timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        caption.reset(new CEkProjTrackFilter(nullptr, nullptr, track->engineTrack()->context(),
                                             EkProjTrackCaptionType));
        caption->setInitialRange(kSecond, 3 * kSecond);
    }

    EkCountedPtr<CEkProjTrackFilter> caption;
};

} // namespace

// Moving before the timeline's start stops at 0 and keeps the duration;
// every change is read back from the engine.
TEST_F(KSTrackFilterTimesTest, TimesAreReadBackFromTheEngineAfterEveryChange)
{
    CKSTrackFilterTimes times(kSecond, 2 * kSecond);
    times.movePosition(caption.get(), -2 * kSecond);
    EXPECT_EQ(caption->getInPoint(), 0);
    EXPECT_EQ(times.inPoint(nullptr), 0);
    EXPECT_EQ(times.duration(nullptr), 2 * kSecond);

    EXPECT_EQ(times.changeInPoint(caption.get(), kSecond), kSecond);
    EXPECT_EQ(times.duration(nullptr), kSecond);
    EXPECT_EQ(times.changeOutPoint(caption.get(), 4 * kSecond), 4 * kSecond);
    EXPECT_EQ(times.inPoint(nullptr), kSecond);
    EXPECT_EQ(times.duration(nullptr), 3 * kSecond);
    EXPECT_EQ(times.duration(caption.get()), 3 * kSecond);

    EXPECT_EQ(times.changeInPoint(nullptr, 0), -1);
    EXPECT_EQ(times.changeOutPoint(nullptr, 0), -1);
    times.movePosition(nullptr, kSecond);
    EXPECT_EQ(times.inPoint(nullptr), kSecond);
}
