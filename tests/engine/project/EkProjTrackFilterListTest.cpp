/*
 * Checks how track filters are ordered, linked, looked up by position and let go again, using the
 * lists a video track hands out. Filters come from a fixture helper that sets their range first
 * and keeps one reference to each, so a list adds a second one on top. The tests then edit a list
 * and compare a forward walk of it, the back links or the result of a lookup with what they
 * expect.
 */
#include "engine/project/EkProjTrackFilterList.h"

#include "engine/project/effects/EkProjTrackFilter.h"
#include "tests/engine/project/EkProjTestState.h"

#include <gtest/gtest.h>

namespace {

class EkProjTrackFilterListTest : public EkProjTimelineFixture {
protected:
    CEkProjTrackFilter* filter(int64_t in, int64_t out = CEkProjTrackFilter::OpenOutPoint)
    {
        filters.push_back(
            new CEkProjTrackFilter(videoTrack, nullptr, &context, EkProjTrackCaptionType));
        filters.back()->setInitialRange(in, out);
        return filters.back();
    }
    // The base class tears down first, while the fixture's references still keep the filters
    // alive.
    void TearDown() override
    {
        EkProjTimelineFixture::TearDown();
        for (CEkProjTrackFilter* f : filters)
            f->release();
    }
    static std::vector<CEkProjTrackFilter*> walk(const CEkProjTrackFilterList& list)
    {
        std::vector<CEkProjTrackFilter*> all;
        for (CEkProjTrackFilter* f = list.first(); f; f = list.next(f))
            all.push_back(f);
        return all;
    }

    std::vector<CEkProjTrackFilter*> filters;
};

} // namespace

TEST_F(EkProjTrackFilterListTest, OrderedByInPointThenInsertion)
{
    CEkProjTrackFilterList& list = *videoTrack->filterList(CEkProjTrack::CaptionList);
    CEkProjTrackFilter* a = filter(5);
    CEkProjTrackFilter* b = filter(5);
    CEkProjTrackFilter* c = filter(2);
    for (CEkProjTrackFilter* f : {a, b, c})
        EXPECT_TRUE(list.add(f));
    EXPECT_EQ(walk(list), (std::vector<CEkProjTrackFilter*>{c, a, b}));
    EXPECT_EQ(a->previous(), c);
    EXPECT_EQ(b->previous(), a);

    // A filter already in a list stays where it is.
    CEkProjTrackFilterList& other = *videoTrack->filterList(CEkProjTrack::AnimatedStickerList);
    EXPECT_FALSE(other.add(a));
    EXPECT_FALSE(other.add(nullptr));
    EXPECT_EQ(other.first(), nullptr);
    // Filter a does have a successor, b, but in its own list; asking another list gives null.
    EXPECT_EQ(other.next(a), nullptr);

    // At 7, c sorts behind both filters at 5 and becomes the tail; a leftover link to a would make
    // the walk circular.
    list.relink(c, 7);
    EXPECT_EQ(walk(list), (std::vector<CEkProjTrackFilter*>{a, b, c}));
    EXPECT_EQ(c->next(), nullptr);

    EXPECT_EQ(list.remove(a), b);
    EXPECT_EQ(list.remove(a), nullptr);
    EXPECT_FALSE(a->isAttached());
    EXPECT_EQ(walk(list), (std::vector<CEkProjTrackFilter*>{b, c}));
    EXPECT_EQ(b->previous(), nullptr);

    // Removing the last answers null.
    CEkProjTrackFilter* d = filter(1);
    CEkProjTrackFilter* e = filter(3);
    other.add(d);
    other.add(e);
    EXPECT_EQ(other.remove(e), nullptr);
    EXPECT_EQ(walk(other), std::vector<CEkProjTrackFilter*>{d});
    EXPECT_EQ(d->next(), nullptr);
}

TEST_F(EkProjTrackFilterListTest, FiltersAtAPositionWithOpenEnds)
{
    CEkProjTrackFilterList& list = *videoTrack->filterList(CEkProjTrack::TrackVideoFxList);
    CEkProjTrackFilter* open = filter(5);
    CEkProjTrackFilter* closed = filter(0, 11);
    list.add(open);
    list.add(closed);
    struct Case {
        int64_t trackDuration, position;
        std::vector<CEkProjTrackFilter*> expected;
    };
    // A range includes its in point and excludes its out point, and an open end stops at the
    // track's duration. At 10 on a track of 10, [5, open) no longer matches, while the fixed [0,
    // 11) still does.
    const Case cases[] = {
        {20, 10, {closed, open}}, {10, 10, {closed}}, {20, 4, {closed}},
        {20, 11, {open}},         {20, 20, {}},
    };
    for (const Case& c : cases) {
        while (videoTrack->getClipCount())
            videoTrack->removeClip(0, false);
        appendClips(videoTrack, {c.trackDuration});
        std::vector<CEkProjTrackFilter*> found;
        list.filtersAt(c.position, &found);
        EXPECT_EQ(found, c.expected) << c.trackDuration << " " << c.position;
    }
}

TEST_F(EkProjTrackFilterListTest, DetachingTheTrackDetachesItsFilters)
{
    CEkProjTrackFilter* f = filter(0);
    videoTrack->filterList(CEkProjTrack::CompoundCaptionList)->add(f);
    // One reference is the fixture's, the other the list's.
    EXPECT_EQ(f->refCount(), 2);
    ASSERT_TRUE(timeline->removeVideoTrack(0));
    EXPECT_FALSE(f->isAttached());
    EXPECT_EQ(f->list(), nullptr);
    EXPECT_EQ(f->refCount(), 1);
}
