/*
 * These tests drive timeline-level filters (built-in and packaged video fx, captions, stickers) on
 * a timeline whose one video track holds a single 10 s clip. The helpers place filters and read
 * them back as ids in drawing order or as in/out spans in list order, and each test then edits the
 * timeline, its track or a filter and compares the result. Pointers returned by the helpers are
 * borrowed: the filter lists keep the objects alive, so a test that removes a filter and still
 * wants to look at it must hold a reference of its own.
 */
#include "engine/project/EkProjTimeline.h"

#include "engine/project/effects/EkProjTimelineFilter.h"
#include "engine/project/effects/EkProjTrackFilter.h"
#include "tests/engine/project/EkProjTestPackages.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using Kind = CEkProjTimeline::FilterListKind;

class EkProjTimelineCallbackTest : public EkProjTimelineFixture {
protected:
    // The base set-up has to run first because it provides videoTrack. The 10 s clip then gives
    // the timeline a duration, without which a video fx could not be added at any start time.
    void SetUp() override
    {
        EkProjTimelineFixture::SetUp();
        appendClips(videoTrack, {10 * kSecond});
    }
    // A plain timeline filter standing in for a caption or sticker.
    CEkProjTimelineFilter* add(Kind kind, float z, int64_t in = 0, int64_t length = kSecond)
    {
        // The id comes from the timeline's own counter, which addFx draws on as well, so ids
        // number the filters of all kinds from 0 in order of creation.
        CEkAppFxInstance* instance = context.createVideoAppFxInstance(CEkString("Mosaic"));
        instance->setFilterId(timeline->takeFilterId());
        auto* filter =
            new CEkProjTimelineFilter(timeline, instance, &context, EkProjTimelineCaptionType);
        filter->setInitialRange(in, in + length);
        filter->setZValue(z);
        // The lock covers the insertion and is held until the function returns.
        std::lock_guard<std::mutex> lock(timeline->filterListLock());
        EXPECT_TRUE(timeline->filterList(kind)->insert(filter));
        // The list has its own reference by now, so the one from new is given up. The returned
        // pointer stays usable only while the filter is in the list.
        filter->release();
        return filter;
    }
    // The start must lie in [0, 10 s): on a refused add the out pointer stays null, and it is used
    // straight away. The reference handed out by the add is released here, which leaves the list
    // as the owner.
    CEkProjTimelineVideoFx* addFx(float z, int64_t in = 0)
    {
        CEkProjTimelineVideoFx* fx = nullptr;
        EXPECT_TRUE(timeline->addBuiltinTimelineVideoFx(CEkString("Mosaic"), in, kSecond, &fx));
        fx->setZValue(z);
        fx->release();
        return fx;
    }
    static int64_t idOf(const CEkProjAppFx* filter) { return filter->getInstance()->getFilterId(); }
    std::vector<int64_t> ids()
    {
        std::vector<int64_t> all;
        timeline->getTimelineFilterIds(&all);
        return all;
    }
    // Reports spans in list order, which follows the in points and not the order of adding, so
    // expected values are written with the earliest start first.
    std::vector<std::pair<int64_t, int64_t>> spans(Kind kind) const
    {
        std::vector<std::pair<int64_t, int64_t>> all;
        const CEkProjTimelineFilterList* list = timeline->filterList(kind);
        for (CEkProjTimelineFilter* f = list->first(); f; f = list->next(f))
            all.emplace_back(f->getInPoint(), f->getOutPoint());
        return all;
    }
};

} // namespace

TEST_F(EkProjTimelineCallbackTest, VideoFxAddOrderAndRemove)
{
    EXPECT_TRUE(ids().empty());
    // Starting inside the timeline is enough; the end may lie beyond it.
    CEkProjTimelineVideoFx* late = nullptr;
    // The start is one unit before the end of the 10 s timeline, the last one accepted. The out
    // point is not trimmed: 10 s - 1 plus 10 s gives 20 s - 1.
    ASSERT_TRUE(timeline->addBuiltinTimelineVideoFx(CEkString("Mosaic"), 10 * kSecond - 1,
                                                    10 * kSecond, &late));
    EXPECT_EQ(late->getOutPoint(), 20 * kSecond - 1);
    EXPECT_FALSE(late->isPackaged());
    CEkProjTimelineVideoFx* first = addFx(0.0f, kSecond);
    CEkProjTimelineVideoFx* second = addFx(0.0f, kSecond);
    // Video fx are listed by in point, and equal in points keep the order of adding. So first and
    // second, both at 1 s, come ahead of late, although late was added before them.
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), first);
    EXPECT_EQ(timeline->getNextTimelineVideoFx(first), second);
    EXPECT_EQ(timeline->getNextTimelineVideoFx(second), late);
    // Ids follow creation and not list position: late was created first and has 0, first has 1 and
    // second has 2.
    EXPECT_EQ(idOf(late), 0);
    EXPECT_EQ(idOf(second), 2);

    // A start equal to the duration is already outside the timeline and is the first value refused
    // with a message. A negative start and a zero duration are refused as well.
    const struct {
        const char* name;
        int64_t in, duration;
        std::string message;
    } refusals[] = {
        {"Mosaic", 10 * kSecond, kSecond, "Timeline video Fx go beyond timeline duration!"},
        {"Mosaic", -1, kSecond, ""},
        {"Mosaic", 0, 0, ""},
        {"", 0, kSecond, ""},
        {"Nothing", 0, kSecond, "Unknown video AppFx name Nothing"},
    };
    for (const auto& c : refusals) {
        // A new capture for each row keeps the messages of earlier rows out of the comparison.
        EkLogCapture log;
        CEkProjTimelineVideoFx* fx = nullptr;
        EXPECT_FALSE(timeline->addBuiltinTimelineVideoFx(CEkString(c.name), c.in, c.duration, &fx));
        EXPECT_EQ(fx, nullptr);
        EXPECT_EQ(log.messages(), EkLogLines(c.message)) << c.name << " " << c.in;
    }
    // Still the three fx added above: a refused add leaves nothing behind in the list.
    EXPECT_EQ(timeline->filterList(CEkProjTimeline::VideoFxList)->size(), 3);

    // The extra reference keeps the object alive past its removal, so that isAttached() can still
    // be asked.
    first->addRef();
    // Removal returns the fx that followed the removed one, here second. Removing the last one, as
    // with late below, returns null, and so does passing null.
    EXPECT_EQ(timeline->removeTimelineVideoFx(first), second);
    EXPECT_FALSE(first->isAttached());
    first->release();
    EXPECT_EQ(timeline->removeTimelineVideoFx(late), nullptr);
    EXPECT_EQ(timeline->removeTimelineVideoFx(nullptr), nullptr);
    SEkTimelineFilterInfo info;
    // Id 0 belonged to late. The object still exists through the reference from the add, but a
    // removed filter can no longer be looked up.
    EXPECT_FALSE(timeline->getTimelineFilterInfo(0, &info));
    late->release();
}

TEST_F(EkProjTimelineCallbackTest, PackagedVideoFx)
{
    const std::filesystem::path root = EkFreshTestFolder();
    std::vector<std::unique_ptr<EkTestVideoFxPackage>> packages;
    // The vector owns the packages while the context only gets raw pointers. Holding them by
    // unique_ptr keeps those addresses valid when the vector grows.
    const auto package = [&](const std::string& id, int32_t status, const char* inner) {
        packages.push_back(std::make_unique<EkTestVideoFxPackage>(root / id, status, inner, true));
        packages.back()->files.write("fx", "", "<storyboard/>");
        context.videoFxPackages[id] = packages.back().get();
    };
    package("com.fx.glow", 3, "Storyboard 3D");
    package("com.fx.pending", 1, "Storyboard");
    package("com.fx.hollow", 2, "");
    CEkProjTimelineVideoFx* fx = nullptr;
    ASSERT_TRUE(timeline->addPackagedTimelineVideoFx(CEkString("com.fx.glow"), 0, kSecond, &fx));
    EXPECT_TRUE(fx->isPackaged());
    EXPECT_EQ(fx->getPackageId(), CEkString("com.fx.glow"));
    // The package is turned into a plain description file path on the effect instance, and the
    // instance is set up to draw without a background, with a fully transparent background colour.
    EXPECT_EQ(fx->getInstance()->getStringVal("Description File"),
              CEkString((root / "com.fx.glow" / "fx.xml").string().c_str()));
    EXPECT_TRUE(fx->getInstance()->getBooleanVal("No Background"));
    EXPECT_EQ(fx->getInstance()->getColorVal("Background Color").alpha, 0.0f);
    fx->release();

    // Each row stops at a different check, in the order the checks run: the id must be known, the
    // status must be usable (1 is not, 3 is), and the package must then yield a valid fx.
    const std::pair<const char*, std::string> cases[] = {
        {"com.fx.absent", "Invalid asset package id com.fx.absent"},
        {"com.fx.pending", "Packaged Video FX com.fx.pending was not in an usable status!"},
        {"com.fx.hollow", "Packaged Video FX com.fx.hollow was not in an valid fx!"},
    };
    for (const auto& c : cases) {
        EkLogCapture log;
        // The out pointer is left out here, so the return value and the log are the only signs of
        // the refusal.
        EXPECT_FALSE(timeline->addPackagedTimelineVideoFx(CEkString(c.first), 0, kSecond));
        EXPECT_EQ(log.messages(), EkLogLines(c.second));
    }
    // Only com.fx.glow got in, and it is still listed after the test released its own reference.
    EXPECT_EQ(timeline->filterList(CEkProjTimeline::VideoFxList)->size(), 1);
}

TEST_F(EkProjTimelineCallbackTest, DrawingOrder)
{
    // Video fx within 1e-4 keep their creation order; captions compare exactly.
    CEkProjTimelineVideoFx* fxHigh = addFx(1.00005f);
    CEkProjTimelineVideoFx* fxLow = addFx(1.0f);
    CEkProjTimelineFilter* captionHigh = add(CEkProjTimeline::CaptionList, 1.00005f);
    CEkProjTimelineFilter* captionLow = add(CEkProjTimeline::CaptionList, 1.0f);
    CEkProjTimelineFilter* sticker = add(CEkProjTimeline::AnimatedStickerList, 0.5f);
    CEkProjTimelineFilter* compound = add(CEkProjTimeline::CompoundCaptionList, -2.0f);
    // Without the global flag the kinds are drawn one after another: video fx, stickers, captions,
    // compound captions. The compound caption is therefore last in spite of its z of -2. The two
    // fx differ by 0.00005, less than 1e-4, so the higher one created first stays ahead, while the
    // same difference does reorder the captions.
    EXPECT_EQ(ids(), (std::vector<int64_t>{idOf(fxHigh), idOf(fxLow), idOf(sticker),
                                           idOf(captionLow), idOf(captionHigh), idOf(compound)}));
    // Across kinds z compares exactly, video fx included.
    timeline->setGlobalFilterZOrder(true);
    // The order is now -2, 0.5, 1.0, 1.0, 1.00005, 1.00005. Where an fx and a caption have the
    // same z, the fx comes first.
    EXPECT_EQ(ids(), (std::vector<int64_t>{idOf(compound), idOf(sticker), idOf(fxLow),
                                           idOf(captionLow), idOf(fxHigh), idOf(captionHigh)}));
}

TEST_F(EkProjTimelineCallbackTest, LookupsAndSettings)
{
    CEkProjTimelineFilter* titleCaption = add(CEkProjTimeline::CaptionList, 0.0f, kSecond);
    // The check near the end about the caption of id 0 relies on this, so the caption has to be
    // the first filter created in this test.
    ASSERT_EQ(idOf(titleCaption), 0);
    CEkProjTimelineVideoFx* fx = addFx(0.0f, 2 * kSecond);
    CEkProjTimelineFilter* sticker = add(CEkProjTimeline::AnimatedStickerList, 0.0f);
    CEkProjTimelineFilter* compound = add(CEkProjTimeline::CompoundCaptionList, 0.0f);
    // Compound captions are reported as captions too, and a video fx sets neither flag.
    const struct {
        const CEkProjAppFx* filter;
        bool caption, sticker;
        int64_t in;
    } cases[] = {
        {titleCaption, true, false, kSecond},
        {fx, false, false, 2 * kSecond},
        {sticker, false, true, 0},
        {compound, true, false, 0},
    };
    for (const auto& c : cases) {
        SEkTimelineFilterInfo info;
        // Both flags start as true, so a false afterwards proves that the lookup wrote it.
        info.caption = info.animatedSticker = true;
        ASSERT_TRUE(timeline->getTimelineFilterInfo(idOf(c.filter), &info));
        EXPECT_EQ(info.caption, c.caption);
        EXPECT_EQ(info.animatedSticker, c.sticker);
        EXPECT_EQ(info.inPoint, c.in);
        EXPECT_EQ(info.outPoint, c.in + kSecond);
        EXPECT_EQ(info.instance, c.filter->getInstance());
        EXPECT_NE(info.descriptor, nullptr);
        EXPECT_NE(info.engineEffect, nullptr);
    }

    // A track filter's id is no timeline filter.
    CEkAppFxInstance* instance = context.createVideoAppFxInstance(CEkString("Mosaic"));
    // The timeline has handed out only 0 to 3 so far, so 50 cannot clash with one of its own
    // filters.
    instance->setFilterId(50);
    auto* trackFilter =
        new CEkProjTrackFilter(videoTrack, instance, &context, EkProjTrackCaptionType);
    {
        // The inner scope gives the track's lock back before the lookups below are made.
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        videoTrack->filterList(CEkProjTrack::CaptionList)->add(trackFilter);
    }
    trackFilter->release();
    SEkTimelineFilterInfo info;
    EXPECT_FALSE(timeline->getTimelineFilterInfo(50, &info));
    // The id is valid here, so the refusal is due to the missing record alone.
    EXPECT_FALSE(timeline->getTimelineFilterInfo(idOf(fx), nullptr));
    // Neither failed lookup wrote to the record.
    EXPECT_EQ(info.instance, nullptr);

    // Without a theme no caption is its title, not even the one of id 0.
    for (const CEkProjAppFx* filter :
         {static_cast<const CEkProjAppFx*>(titleCaption), static_cast<const CEkProjAppFx*>(fx)}) {
        // The settings object is reference counted and is let go with Release(), never with
        // delete.
        EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
        ASSERT_TRUE(timeline->setupTimelineFilterSettings(idOf(filter), settings));
        EXPECT_EQ(std::find(settings->calls.begin(), settings->calls.end(),
                            "SetParamValue 610 type 3 1"),
                  settings->calls.end());
        // The settings object is usable, so this false comes from the id, which belongs to a track
        // filter.
        EXPECT_FALSE(timeline->setupTimelineFilterSettings(50, settings));
        settings->Release();
    }
    EXPECT_FALSE(timeline->setupTimelineFilterSettings(0, nullptr));
}

TEST_F(EkProjTimelineCallbackTest, EngineObjectCacheAnswersEmpty)
{
    std::atomic<int> alive{0};
    IEkEffectContext* object = new EkFxCountingContext(&alive);
    // The project model never sets a key, so a store under any other is ignored.
    timeline->storeCachedEngineObject(3, object);
    int64_t value1 = 0, value2 = 0;
    // The pointer starts out non-null so that the null expected below shows the query wrote it.
    // The two values are likewise overwritten, with -1 and INT64_MIN.
    IUnknown* cached = object;
    EXPECT_EQ(timeline->queryCachedEngineObject(&value1, &value2, &cached), -1);
    EXPECT_EQ(value1, -1);
    EXPECT_EQ(value2, INT64_MIN);
    EXPECT_EQ(cached, nullptr);
    // Each output may be left out; the answer is still -1.
    EXPECT_EQ(timeline->queryCachedEngineObject(nullptr, nullptr, nullptr), -1);
    object->Release();
    // One Release() is enough to end the object, which shows that the ignored store kept no
    // reference to it.
    EXPECT_EQ(alive, 0);
}

TEST_F(EkProjTimelineCallbackTest, ShiftsFollowTrackEdits)
{
    CEkProjTimelineVideoFx* fx = addFx(0.0f, 6 * kSecond);
    add(CEkProjTimeline::CaptionList, 0.0f, 6 * kSecond, 2 * kSecond);
    add(CEkProjTimeline::CaptionList, 0.0f, 4 * kSecond, 3 * kSecond);
    // Inserting 2 s at 5 s moves the caption [6 s, 8 s) to [8 s, 10 s). The caption [4 s, 7 s)
    // runs across the insertion point and is cut to end there, at 5 s.
    timeline->shiftFiltersForInsert(5 * kSecond, 2 * kSecond);
    EXPECT_EQ(spans(CEkProjTimeline::CaptionList),
              (std::vector<std::pair<int64_t, int64_t>>{{4 * kSecond, 5 * kSecond},
                                                        {8 * kSecond, 10 * kSecond}}));
    // Video fx are not part of the shift and keep their times.
    EXPECT_EQ(fx->getInPoint(), 6 * kSecond);

    // The stickers are added after the insertion, so only the removal affects them. They cover
    // three cases: wholly inside the removed range, wholly after it, and reaching across it.
    add(CEkProjTimeline::AnimatedStickerList, 0.0f, 5500000, 500000);
    add(CEkProjTimeline::AnimatedStickerList, 0.0f, 8 * kSecond, kSecond);
    add(CEkProjTimeline::AnimatedStickerList, 0.0f, 4 * kSecond, 6 * kSecond);
    // Removing [5 s, 7 s) drops the sticker at 5.5 s to 6 s, moves [8 s, 9 s) back to [6 s, 7 s)
    // and cuts [4 s, 10 s) to end at 5 s.
    timeline->shiftFiltersForRemove(5 * kSecond, 2 * kSecond);
    EXPECT_EQ(spans(CEkProjTimeline::AnimatedStickerList),
              (std::vector<std::pair<int64_t, int64_t>>{{4 * kSecond, 5 * kSecond},
                                                        {6 * kSecond, 7 * kSecond}}));
}

TEST_F(EkProjTimelineCallbackTest, TrackEditsOfTheOnlyVideoTrackMoveCaptions)
{
    // The fixture's track holds one 10 s clip; split it at 5 s.
    ASSERT_TRUE(videoTrack->splitClip(0, 5 * kSecond));
    add(CEkProjTimeline::CaptionList, 0.0f, 6 * kSecond, 2 * kSecond);
    add(CEkProjTimeline::CaptionList, 0.0f, 4 * kSecond, 3 * kSecond);
    CEkProjTimelineVideoFx* fx = addFx(0.0f, 6 * kSecond);
    // The 2 s clip has the same effect on the captions as a direct shift of 2 s at 5 s: one moves
    // from 6 s to 8 s, the other is cut at 5 s.
    ASSERT_EQ(videoTrack->insertClipWithTrim(CEkString(media().c_str()), 0, 2 * kSecond, 1), 1);
    EXPECT_EQ(spans(CEkProjTimeline::CaptionList),
              (std::vector<std::pair<int64_t, int64_t>>{{4 * kSecond, 5 * kSecond},
                                                        {8 * kSecond, 10 * kSecond}}));
    EXPECT_EQ(fx->getInPoint(), 6 * kSecond);

    // Removing the inserted clip closes [5 s, 7 s) again.
    ASSERT_TRUE(videoTrack->removeClip(1, false));
    // The later caption returns to [6 s, 8 s), but the cut one stays at [4 s, 5 s): removing the
    // clip does not give back the length lost on insertion.
    EXPECT_EQ(spans(CEkProjTimeline::CaptionList),
              (std::vector<std::pair<int64_t, int64_t>>{{4 * kSecond, 5 * kSecond},
                                                        {6 * kSecond, 8 * kSecond}}));

    // With a second video track the timeline's objects stay.
    timeline->appendVideoTrack();
    // This takes away the second half of the split clip. The caption at [6 s, 8 s) would be
    // affected if the shift still applied, yet it stays.
    ASSERT_TRUE(videoTrack->removeClip(1, false));
    EXPECT_EQ(spans(CEkProjTimeline::CaptionList),
              (std::vector<std::pair<int64_t, int64_t>>{{4 * kSecond, 5 * kSecond},
                                                        {6 * kSecond, 8 * kSecond}}));
}

TEST_F(EkProjTimelineCallbackTest, TimelineFiltersOwnTimeOperations)
{
    CEkProjTimelineVideoFx* first = addFx(0.0f, 4 * kSecond);
    CEkProjTimelineVideoFx* second = addFx(0.0f, 2 * kSecond);
    // In points at or past the out point stop one before it, and at 0.
    EXPECT_EQ(first->changeInPoint(9 * kSecond), 5 * kSecond - 1);
    EXPECT_EQ(first->changeInPoint(-5), 0);
    // Second started at 2 s and was ahead of first at 4 s. Changing an in point sorts the list
    // again, so first now leads from 0.
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), first);
    // The out point is held at least one unit after the in point, which is 0 at this time.
    EXPECT_EQ(first->changeOutPoint(-kSecond), 1);
    EXPECT_EQ(first->changeOutPoint(3 * kSecond), 3 * kSecond);
    first->changeInPoint(400);
    // The move stops at 0, so only -400 of the -1000 takes effect. Both ends move by that amount
    // and the length is kept, which puts the out point at 3 s - 400.
    first->movePosition(-1000);
    EXPECT_EQ(std::make_pair(first->getInPoint(), first->getOutPoint()),
              std::make_pair(int64_t(0), 3 * kSecond - 400));
    // On an equal in point the filter moved there goes after the one there.
    second->movePosition(-3 * kSecond);
    EXPECT_EQ(second->getInPoint(), 0);
    EXPECT_EQ(timeline->getNextTimelineVideoFx(first), second);

    // Effects that read files rebuild the engine timeline before they move;
    // detached filters keep their times.
    CEkProjTimelineVideoFx* lut = nullptr;
    ASSERT_TRUE(timeline->addBuiltinTimelineVideoFx(CEkString("Lut"), 0, kSecond, &lut));
    SEkTimelineFilterInfo info;
    ASSERT_TRUE(timeline->getTimelineFilterInfo(idOf(lut), &info));
    EXPECT_EQ(info.auxiliaryFiles, std::vector<CEkString>{CEkString("looks/film.cube")});
    // Adding the effects may have changed the counter, so it is reset to count the two moves
    // alone.
    context.engineTimelineDrops = 0;
    lut->movePosition(kSecond);
    first->movePosition(kSecond);
    // Only the move of the Lut effect, which names an auxiliary file, drops the engine timeline.
    // The Mosaic move adds nothing to the count.
    EXPECT_EQ(context.engineTimelineDrops, 1);
    timeline->removeTimelineVideoFx(lut);
    // The fx is detached but still held by the reference from the add. The call returns the in
    // point it already had, 1 s after the move above.
    EXPECT_EQ(lut->changeInPoint(5), kSecond);
    lut->release();
}

TEST_F(EkProjTimelineCallbackTest, PackagedVideoFxFollowTheAspectRatio)
{
    const std::filesystem::path root = EkFreshTestFolder();
    EkTestVideoFxPackage package(root / "com.fx.tiles", 2, "Storyboard", false);
    // The package offers a plain fx.xml and a square fx1v1.xml, and no file for any other ratio.
    for (const char* token : {"", "1v1"})
        package.files.write("fx", token, "<storyboard/>");
    context.videoFxPackages["com.fx.tiles"] = &package;
    CEkProjTimelineVideoFx* fx = nullptr;
    ASSERT_TRUE(timeline->addPackagedTimelineVideoFx(CEkString("com.fx.tiles"), 0, kSecond, &fx));
    const auto file = [&] { return fx->getInstance()->getStringVal("Description File"); };
    EXPECT_EQ(file(), CEkString((root / "com.fx.tiles" / "fx.xml").string().c_str()));
    // The change to a square size picks the 1v1 file for an effect that is already on the
    // timeline.
    ASSERT_TRUE(timeline->changeVideoSize(720, 720, false));
    EXPECT_EQ(file(), CEkString((root / "com.fx.tiles" / "fx1v1.xml").string().c_str()));
    // A package that is gone leaves the file as it was.
    context.videoFxPackages.clear();
    ASSERT_TRUE(timeline->changeVideoSize(1280, 720, false));
    // With the package still known, leaving the square ratio would call for another file. The
    // lookup now finds nothing, so the last path is kept.
    EXPECT_EQ(file(), CEkString((root / "com.fx.tiles" / "fx1v1.xml").string().c_str()));
    fx->release();
}
