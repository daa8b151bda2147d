/*
 * These tests place filters in the lists of one video track and check what the track reports about
 * them: the ids in drawing order when the engine track is built, the record and settings found by
 * id, and a few properties read by name. Ids and creation sequences are set by hand, so the
 * expected orders can be written as plain numbers. The audio track serves as the counterexample
 * that has no such filters or properties.
 */
#include "engine/project/EkProjTrack.h"

#include "engine/project/effects/EkProjTrackFilter.h"
#include "tests/engine/project/EkProjTestState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TrackKind = CEkProjTrack::FilterListKind;

// One filter to place: its list, engine id, z value, in point and creation
// sequence.
struct FilterSpec {
    TrackKind kind;
    int64_t id;
    float z;
    // For captions of equal z the earlier in point is drawn first, whatever the order of adding.
    int64_t inPoint = 0;
    // Decides between video effects whose z values are nearly equal; the lower sequence is drawn
    // first.
    int64_t sequence = 0;
};

class EkProjTrackCallbackTest : public EkProjTimelineFixture {
protected:
    // Ids are not checked for duplicates here, so each caller picks distinct ones. The returned
    // pointer is borrowed from the list and must not be released.
    CEkProjTrackFilter* add(const FilterSpec& spec)
    {
        CEkAppFxInstance* instance = context.createVideoAppFxInstance(CEkString("Mosaic"));
        instance->setFilterId(spec.id);
        instance->setCreationSequence(spec.sequence);
        auto* filter =
            new CEkProjTrackFilter(videoTrack, instance, &context, EkProjTrackCaptionType);
        // Each filter lasts 1000000 units from its in point, which is where the out points
        // expected by the lookup test come from.
        filter->setInitialRange(spec.inPoint, spec.inPoint + 1000000);
        filter->setZValue(spec.z);
        {
            // The filter gets its range and z value before it enters the list, and the lock is
            // held just for the insertion.
            std::lock_guard<std::mutex> lock(videoTrack->filterLock());
            EXPECT_TRUE(videoTrack->filterList(spec.kind)->add(filter));
        }
        filter->release();
        return filter;
    }
    std::vector<int64_t> drawingOrder()
    {
        std::vector<int64_t> ids;
        // Building the engine track writes the filter ids in drawing order, so this shows the
        // order the engine is given and not the order of the lists.
        videoTrack->buildEngineTrack(&ids);
        return ids;
    }
};

} // namespace

TEST_F(EkProjTrackCallbackTest, DrawingOrderTable)
{
    struct Case {
        const char* name;
        bool global;
        std::vector<FilterSpec> filters;
        std::vector<int64_t> order;
    };
    const TrackKind fx = CEkProjTrack::TrackVideoFxList, second = CEkProjTrack::TrackFilterList,
                    sticker = CEkProjTrack::AnimatedStickerList,
                    caption = CEkProjTrack::CaptionList;
    // Without the global flag the lists follow each other as video effects, stickers, captions,
    // second list, whatever their z. With it the first three are merged by z, as -1, 0 and 0.5
    // give 3, 2, 4, but the second list stays last even at z -5. In the secondary key row the
    // effects differ by only 0.00005, so sequence 1 goes ahead of sequence 5 and the order is 2,
    // 1.
    const std::vector<Case> cases = {
        {"captions by z", false, {{caption, 1, 1.0f}, {caption, 2, 0.5f}}, {2, 1}},
        {"equal z keep in-point order",
         false,
         {{caption, 1, 0.5f, 2000000}, {caption, 2, 0.5f, 1000000}},
         {2, 1}},
        // Within 1e-4 the secondary key decides; captions compare exactly.
        {"near z of video effects",
         false,
         {{fx, 1, 1.00005f, 0, 0}, {fx, 2, 1.0f, 0, 1}, {caption, 3, 1.00005f}, {caption, 4, 1.0f}},
         {1, 2, 4, 3}},
        {"near z by secondary key", false, {{fx, 1, 1.0f, 0, 5}, {fx, 2, 1.00005f, 0, 1}}, {2, 1}},
        {"kinds in fixed order",
         false,
         {{second, 1, -5.0f}, {caption, 3, -3.0f}, {sticker, 4, -2.0f}, {fx, 5, 0.0f}},
         {5, 4, 3, 1}},
        {"global z across kinds, second list last",
         true,
         {{second, 1, -5.0f}, {sticker, 2, 0.0f}, {caption, 3, -1.0f}, {fx, 4, 0.5f}},
         {3, 2, 4, 1}},
        {"sticker before caption without the flag",
         false,
         {{sticker, 2, 0.0f}, {caption, 3, -1.0f}},
         {2, 3}},
    };
    for (const Case& c : cases) {
        // A fresh timeline for each case.
        TearDown();
        // The framework has already set up the fixture once, so each round tears that down before
        // setting up again. The last set-up is left for the framework's own TearDown.
        SetUp();
        // The flag belongs to the timeline, which is new in each round, so it has to be set again.
        timeline->setGlobalFilterZOrder(c.global);
        for (const FilterSpec& spec : c.filters)
            add(spec);
        EXPECT_EQ(drawingOrder(), c.order) << c.name;
    }
}

TEST_F(EkProjTrackCallbackTest, NaNZIsRefusedAndEmptyTracksGiveNoIds)
{
    EXPECT_TRUE(drawingOrder().empty());
    CEkProjTrackFilter* filter = add({CEkProjTrack::CaptionList, 1, 2.0f});
    // NaN compares false with every number, itself included, so a sort by z could not place it.
    // The setter ignores it and the old 2.0 stays.
    filter->setZValue(std::nanf(""));
    EXPECT_EQ(filter->getZValue(), 2.0f);

    std::vector<int64_t> ids;
    audioTrack->buildEngineTrack(&ids);
    EXPECT_TRUE(ids.empty());
    // The list of ids is optional; the track can be built without collecting them.
    videoTrack->buildEngineTrack(nullptr);
}

TEST_F(EkProjTrackCallbackTest, LookupFlagsPerList)
{
    struct Case {
        TrackKind kind;
        bool caption, sticker, secondList;
    };
    // The caller presets every flag to true: rows that do not name a flag
    // leave it as it was.
    const std::vector<Case> cases = {
        {CEkProjTrack::TrackVideoFxList, false, false, false},
        {CEkProjTrack::AnimatedStickerList, false, true, true},
        {CEkProjTrack::CaptionList, true, false, true},
        {CEkProjTrack::TrackFilterList, false, false, true},
    };
    // Filters from earlier rows stay on the track, under ids 10 to 13, so later lookups have to
    // pick the right list out of several that are filled.
    int64_t id = 10;
    for (const Case& c : cases) {
        CEkProjTrackFilter* filter = add({c.kind, id, 0.0f, 3000000});
        SEkTrackFilterInfo info;
        // Starting from true makes a false in the table visible as something the lookup wrote.
        info.caption = info.animatedSticker = info.secondList = true;
        ASSERT_TRUE(videoTrack->getTrackFilterInfo(id, &info)) << c.kind;
        EXPECT_EQ(info.caption, c.caption) << c.kind;
        EXPECT_EQ(info.animatedSticker, c.sticker) << c.kind;
        EXPECT_EQ(info.secondList, c.secondList) << c.kind;
        EXPECT_EQ(info.inPoint, 3000000);
        EXPECT_EQ(info.outPoint, 4000000);
        EXPECT_EQ(info.instance, filter->getInstance());
        EXPECT_EQ(info.engineEffectName,
                  filter->getInstance()->getDescriptor()->getEngineEffectName());
        EXPECT_NE(info.descriptor, nullptr);
        EXPECT_NE(info.engineEffect, nullptr); // the test engine asks for one

        EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
        EXPECT_TRUE(videoTrack->setupTrackFilterSettings(id, settings));
        // It is enough here that some parameter reached the settings; which ones depends on the
        // effect.
        EXPECT_FALSE(settings->calls.empty());
        settings->Release();
        ++id;
    }

    // Unknown ids, null arguments and the audio track: false, record unchanged.
    SEkTrackFilterInfo info;
    // An arbitrary mark that would be lost if a failed lookup wrote to the record.
    info.inPoint = 77;
    EXPECT_FALSE(videoTrack->getTrackFilterInfo(999, &info));
    // Id 10 does exist on the video track, so it is the missing record that is refused. For the
    // same reason the audio track's refusal below shows that a track searches only its own
    // filters.
    EXPECT_FALSE(videoTrack->getTrackFilterInfo(10, nullptr));
    EXPECT_FALSE(audioTrack->getTrackFilterInfo(10, &info));
    EXPECT_EQ(info.inPoint, 77);
    EXPECT_EQ(info.instance, nullptr);
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
    EXPECT_FALSE(videoTrack->setupTrackFilterSettings(999, settings));
    EXPECT_FALSE(audioTrack->setupTrackFilterSettings(10, settings));
    EXPECT_FALSE(videoTrack->setupTrackFilterSettings(10, nullptr));
    // None of the refused calls set a parameter before giving up.
    EXPECT_TRUE(settings->calls.empty());
    settings->Release();
}

TEST_F(EkProjTrackCallbackTest, RemovedFilterIsNoLongerFound)
{
    CEkProjTrackFilter* filter = add({CEkProjTrack::CaptionList, 4, 0.0f});
    {
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        // The helper has given up its own reference, so the pointer is not used again once the
        // list lets go of the filter.
        videoTrack->filterList(CEkProjTrack::CaptionList)->remove(filter);
    }
    SEkTrackFilterInfo info;
    EXPECT_FALSE(videoTrack->getTrackFilterInfo(4, &info));
    // The removed filter is gone from the drawing order as well as from the lookup.
    EXPECT_TRUE(drawingOrder().empty());
}

TEST_F(EkProjTrackCallbackTest, PropertiesPackedForTheEngine)
{
    // The variant starts with an integer, so the Bool type read next shows that the value was
    // replaced and not just left alone.
    CEkVariant value(3);
    videoTrack->getPropertyValue(&value, CEkString("videotrack-original-render"));
    EXPECT_EQ(value.type(), EkVariantBool);
    EXPECT_FALSE(value.toBool());
    videoTrack->getPropertyValue(&value, CEkString("videotrack-proxy-scale"));
    EXPECT_EQ(value.type(), EkVariantUInt64);
    // The ratio is packed into one 64-bit number; with a numerator of 0 only the denominator's 1
    // remains.
    EXPECT_EQ(value.toULongLong(), 1u); // 0/1
    videoTrack->getPropertyValue(&value, CEkString("videotrack-opacity"));
    // A name the track does not know clears the variant instead of leaving the value of the
    // previous call in it.
    EXPECT_FALSE(value.isValid());
    // The variant is filled again because the last call cleared it. Otherwise the check could not
    // tell whether the audio track cleared it or did nothing.
    value = CEkVariant(3);
    audioTrack->getPropertyValue(&value, CEkString("videotrack-proxy-scale"));
    EXPECT_FALSE(value.isValid());
    // A null target is tolerated, even for a property that exists.
    videoTrack->getPropertyValue(nullptr, CEkString("videotrack-proxy-scale"));
}
