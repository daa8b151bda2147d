/*
 * Tests how filters on a track keep their time range valid, stay sorted by in point and are found
 * by position. A recording filter is put into the track's caption list, edited, and then compared
 * by return value, range and the hooks it saw. The list is changed while holding the track's
 * filter lock, whereas the edits are called without it. The last test follows a filter after its
 * removal, when edits must no longer take effect.
 */
#include "engine/project/effects/EkProjTrackFilter.h"

#include "engine/project/EkProjTrackFilterList.h"
#include "tests/engine/project/EkProjTestState.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A filter with duration limits that records its hooks and checks that they
// run outside the track's filter lock.
class EkRecordingTrackFilter : public CEkProjTrackFilter {
public:
    EkRecordingTrackFilter(CEkProjTrack* track, IEkProjectContext* context, int64_t minimum,
                           int64_t maximum)
        : CEkProjTrackFilter(track, nullptr, context, EkProjTrackCaptionType), m_minimum(minimum),
          m_maximum(maximum)
    {
    }

    int64_t getMinDuration() const override { return m_minimum; }
    int64_t getMaxDuration() const override { return m_maximum; }

    // Compared as a whole, so an extra hook, a wrong order or a note about the lock makes a test
    // fail.
    std::vector<std::string> hooks;

protected:
    void onBeforeTimeChange() override { record("before"); }
    void onInPointChanged(int64_t in) override { record("in " + std::to_string(in)); }
    void onOutPointChanged(int64_t out) override { record("out " + std::to_string(out)); }
    void onMoved(int64_t offset) override { record("moved " + std::to_string(offset)); }

private:
    void record(const std::string& hook)
    {
        std::unique_lock<std::mutex> unlocked(getTrack()->filterLock(), std::try_to_lock);
        hooks.push_back(unlocked.owns_lock() ? hook : hook + " under the lock");
    }

    // 0 stands for no limit, as the unlimited cases below show.
    int64_t m_minimum;
    int64_t m_maximum;
};

class EkProjTrackFilterTest : public EkProjTimelineFixture {
protected:
    // The returned pointer is borrowed and is good while the list holds the filter. A test that
    // goes on after removal has to add a reference first, as the detach test does.
    EkRecordingTrackFilter* listed(int64_t in, int64_t out, int64_t minimum = 0,
                                   int64_t maximum = 0)
    {
        CEkProjRef<EkRecordingTrackFilter> filter(
            new EkRecordingTrackFilter(videoTrack, &context, minimum, maximum));
        // Set before the filter enters the list, which sorts by in point. It fires no hook either,
        // so the recorded hooks start empty.
        filter->setInitialRange(in, out);
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        list()->add(filter.get());
        return filter.get();
    }
    CEkProjTrackFilterList* list() const
    {
        return videoTrack->filterList(CEkProjTrack::CaptionList);
    }
    std::vector<int64_t> inPointsInListOrder() const
    {
        std::vector<int64_t> all;
        for (CEkProjTrackFilter* f = list()->first(); f; f = list()->next(f))
            all.push_back(f->getInPoint());
        return all;
    }
};

} // namespace

TEST_F(EkProjTrackFilterTest, TimeOperationsKeepTheRangeValid)
{
    // The first number after the edit is what the edit returned, the next two are the range left
    // behind. Every case starts from 1000 to 2000.
    struct Case {
        const char* name;
        int64_t minimum, maximum;
        std::function<int64_t(CEkProjTrackFilter*)> edit;
        int64_t result, in, out;
        std::vector<std::string> hooks;
    };
    // Without limits a range keeps at least one unit, hence 1999 and 1001. A minimum of 600 holds
    // the in point at 2000 - 600 = 1400, and a maximum of 500 holds it at 2000 - 500 = 1500. For
    // the out point, a minimum of 700 gives 1000 + 700 = 1700 and a maximum of 500 gives 1500. An
    // edit that changes nothing runs no hook.
    const Case cases[] = {
        {"in past out",
         0,
         0,
         [](auto* f) { return f->changeInPoint(5000); },
         1999,
         1999,
         2000,
         {"before", "in 1999"}},
        {"in below 0",
         0,
         0,
         [](auto* f) { return f->changeInPoint(-5); },
         0,
         0,
         2000,
         {"before", "in 0"}},
        {"same in", 0, 0, [](auto* f) { return f->changeInPoint(1000); }, 1000, 1000, 2000, {}},
        {"in with minimum",
         600,
         0,
         [](auto* f) { return f->changeInPoint(1900); },
         1400,
         1400,
         2000,
         {"before", "in 1400"}},
        {"in with maximum",
         0,
         500,
         [](auto* f) { return f->changeInPoint(0); },
         1500,
         1500,
         2000,
         {"before", "in 1500"}},
        {"out before in",
         0,
         0,
         [](auto* f) { return f->changeOutPoint(3); },
         1001,
         1000,
         1001,
         {"before", "out 1001"}},
        {"out with maximum",
         0,
         500,
         [](auto* f) { return f->changeOutPoint(9000); },
         1500,
         1000,
         1500,
         {"before", "out 1500"}},
        {"out with minimum",
         700,
         0,
         [](auto* f) { return f->changeOutPoint(1100); },
         1700,
         1000,
         1700,
         {"before", "out 1700"}},
        {"move below 0",
         0,
         0,
         [](auto* f) {
             // The first move brings the range to 0 to 1000. The second would start below 0, so it
             // changes nothing and adds no hooks.
             f->movePosition(-1000);
             f->movePosition(-1000);
             return f->getInPoint();
         },
         0,
         0,
         1000,
         {"before", "moved -1000"}},
        {"move right",
         0,
         0,
         [](auto* f) {
             f->movePosition(250);
             return f->getOutPoint();
         },
         2250,
         1250,
         2250,
         {"before", "moved 250"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EkRecordingTrackFilter* filter = listed(1000, 2000, c.minimum, c.maximum);
        EXPECT_EQ(c.edit(filter), c.result);
        EXPECT_EQ(filter->getInPoint(), c.in);
        EXPECT_EQ(filter->getOutPoint(), c.out);
        EXPECT_EQ(filter->hooks, c.hooks);
        // Taken only now, because the edits above must run without the lock. Removing the filter
        // lets the next case start with an empty list.
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        list()->remove(filter);
    }
}

TEST_F(EkProjTrackFilterTest, ListOrderFollowsTheInPoint)
{
    EkRecordingTrackFilter* a = listed(100, 900);
    listed(400, 500);
    EkRecordingTrackFilter* open = listed(200, CEkProjTrackFilter::OpenOutPoint);
    EXPECT_EQ(inPointsInListOrder(), (std::vector<int64_t>{100, 200, 400}));
    // 450 passes the filter at 400, so the change of time also has to move the entry to the end of
    // the list.
    EXPECT_EQ(a->changeInPoint(450), 450);
    EXPECT_EQ(inPointsInListOrder(), (std::vector<int64_t>{200, 400, 450}));
    // An open filter lasts to the track's end: any in point is inside it.
    EXPECT_EQ(open->changeInPoint(1 << 30), 1 << 30);
    // Only the in point shifts. The open out point is a marker, not a time, and subtracting 100
    // from it would turn it into an ordinary end.
    open->movePosition(-100);
    EXPECT_EQ(open->getOutPoint(), CEkProjTrackFilter::OpenOutPoint);
    EXPECT_EQ(inPointsInListOrder(), (std::vector<int64_t>{400, 450, (1 << 30) - 100}));
    EXPECT_EQ(a->previous()->getInPoint(), 400);
    EXPECT_EQ(a->next(), open);
}

// The lookup by position visits only the entries within the longest reach
// before the position; whatever the filters' times became, it answers what
// a walk over the whole list answers, in list order.
TEST_F(EkProjTrackFilterTest, FiltersAtFollowEveryTimeChange)
{
    // The slow but plain answer the list is measured against. It reads each filter's current times
    // and so cannot be misled by anything the list remembers.
    const auto walked = [this](int64_t position) {
        std::vector<CEkProjTrackFilter*> all;
        for (CEkProjTrackFilter* f = list()->first(); f; f = list()->next(f)) {
            const int64_t out = f->getOutPoint() == CEkProjTrackFilter::OpenOutPoint
                                    ? videoTrack->getDuration()
                                    : f->getOutPoint();
            // The end is exclusive: a filter from 100 to 150 is found at 100 but not at 150.
            if (f->getInPoint() <= position && position < out)
                all.push_back(f);
        }
        return all;
    };
    const auto expectSameAsAWalk = [&](const char* step) {
        SCOPED_TRACE(step);
        // The times used in this test are multiples of 5, so these steps land on each start and
        // end. Positions before 0 and past the last end are covered too.
        for (int64_t position = -10; position <= 1200; position += 5) {
            std::vector<CEkProjTrackFilter*> found;
            list()->filtersAt(position, &found);
            ASSERT_EQ(found, walked(position)) << position;
        }
    };
    EkRecordingTrackFilter* longest = listed(0, 1000);
    EkRecordingTrackFilter* shortOne = listed(100, 150);
    listed(300, 400);
    listed(300, 320);
    expectSameAsAWalk("listed");
    EXPECT_EQ(longest->changeOutPoint(50), 50);
    expectSameAsAWalk("the longest shortened");
    shortOne->movePosition(700);
    expectSameAsAWalk("a short one moved");
    // The filter had moved to 800 to 850 and now runs from 200 to 850. Its length of 650 is the
    // longest in the list, so a remembered reach of 100 would miss it at 800.
    EXPECT_EQ(shortOne->changeInPoint(200), 200);
    expectSameAsAWalk("a short one lengthened at its start");
    longest->movePosition(1000);
    expectSameAsAWalk("the first moved past the others");
    {
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        list()->remove(shortOne);
    }
    expectSameAsAWalk("the longest removed");
    // Gives the track a length of 1100, which an open filter needs for its end: it then covers 500
    // up to 1100.
    appendClips(videoTrack, {1100});
    EkRecordingTrackFilter* open = listed(500, CEkProjTrackFilter::OpenOutPoint);
    expectSameAsAWalk("an open one listed");
    {
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        list()->remove(open);
    }
    expectSameAsAWalk("the open one removed");
}

TEST_F(EkProjTrackFilterTest, ZAffinityAndDetach)
{
    EkRecordingTrackFilter* filter = listed(400, 800);
    EXPECT_TRUE(filter->isClipAffinityEnabled());
    EXPECT_EQ(filter->getZValue(), 0.0f);
    filter->setZValue(2.5f);
    EXPECT_EQ(filter->getZValue(), 2.5f);

    // The list drops its hold on removal, so this reference keeps the filter alive for the checks
    // below. The release at the end of the test gives it back.
    filter->addRef();
    {
        std::lock_guard<std::mutex> lock(videoTrack->filterLock());
        list()->remove(filter);
    }
    EXPECT_FALSE(filter->isAttached());
    EXPECT_EQ(filter->getTrack(), nullptr);
    EXPECT_EQ(filter->list(), nullptr);
    // A detached filter answers with the time it already has instead of the one asked for.
    EXPECT_EQ(filter->changeInPoint(0), 400);
    EXPECT_EQ(filter->changeOutPoint(5000), 800);
    filter->movePosition(10);
    filter->setZValue(7.0f);
    filter->setClipAffinityEnabled(false);
    EXPECT_EQ(filter->getInPoint(), 400);
    EXPECT_EQ(filter->getZValue(), 2.5f);
    // The clip affinity still changes after removal, whereas the Z value set in the same way stays
    // at 2.5.
    EXPECT_FALSE(filter->isClipAffinityEnabled());
    // Neither the removal nor the edits without effect ran a hook.
    EXPECT_TRUE(filter->hooks.empty());
    EXPECT_TRUE(filter->getBuiltinFxName().isEmpty());
    EXPECT_TRUE(filter->getInternalFxName().isEmpty());
    filter->release();
}
