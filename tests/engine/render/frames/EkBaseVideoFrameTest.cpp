/*
 * The tests drive one frame at a time through IEkVideoFrame and check what it keeps besides
 * pixels: default fields, named attributes, attached objects and its own reference count. The
 * defaults are read from a bare subclass, the rest from a host frame without pixels. Reference
 * counts are checked as exact numbers, so each reference that a getter hands out has to be
 * released before the next count is read. The colour tests go through free functions that store
 * their values as frame attributes, and the last test repeats the setters and getters from four
 * threads.
 */
#include "engine/render/frames/EkBaseVideoFrame.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkPixelFormat.h"

#include "tests/engine/render/frames/EkFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <thread>
#include <vector>

namespace {

// A host frame over no pixels, in a given format.
IEkVideoFrame* newFrame(int32_t format = EK_PIXFMT_RGBA)
{
    // Empty planes are enough because the tests using this frame look at attributes, attachments,
    // timestamps and counts and never at a pixel. The caller owns the one reference it gets.
    return new CEkHostVideoFrameWrapper(nullptr, SEkImagePlanes(), format, 4, 2, {1, 1}, 0);
}

// The base frame as its classes find it, before they set their fields.
class CBareFrame : public CEkBaseVideoFrame {
public:
    EkResult GetHostPlanes(SEkImagePlanes* planes) override
    {
        return EkCopyOut(SEkImagePlanes(), planes);
    }
    CXraTexture* GetTexture() override { return nullptr; }
};

constexpr SEkGuid kIdA = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
// Differs from kIdA in the last byte only, so a lookup that compared just part of an id would mix
// up the two.
constexpr SEkGuid kIdB = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 12}};

TEST(EkBaseVideoFrameTest, NewFrameHoldsTheDefaults)
{
    CReleaser<IEkVideoFrame> frame(new CBareFrame);
    EXPECT_EQ(frame->GetPixelFormat(), -1);
    EXPECT_EQ(frame->GetMemoryLocation(), -1);
    // Starts with ones, so the zeros checked below must have been written by the call.
    SEkImagePosition position{1, 1, 1, 1};
    EXPECT_EQ(frame->GetImagePosition(&position), EkOk);
    // The OR of the four fields is zero only if each of them is zero.
    EXPECT_EQ(position.width | position.height | position.centerX | position.centerY, 0);
    SEkRational ratio;
    EXPECT_EQ(frame->GetPixelAspectRatio(&ratio), EkOk);
    EXPECT_EQ(ratio.num, 1);
    EXPECT_EQ(ratio.den, 1);
    ratio = {};
    EXPECT_EQ(frame->GetProxyScale(&ratio), EkOk);
    EXPECT_EQ(ratio.num, 1);
    EXPECT_EQ(ratio.den, 1);
    EXPECT_EQ(frame->GetDisplayRotation(), 0);
    // INT64_MIN stands for a timestamp that was not set; zero and negative times remain usable, as
    // the -40000 further down shows.
    EXPECT_EQ(frame->GetTimestamp(), INT64_MIN);
    EXPECT_EQ(frame->GetAuxValue(), 0);
    EXPECT_FALSE(frame->GetAttribute("non-premul").isValid());
    // Starts as a non-null address, so the null afterwards shows that a failed lookup clears the
    // caller's pointer.
    IUnknown* attached = frame.get();
    EXPECT_EQ(frame->GetArbitraryData(kIdA, &attached), EkErrNotFound);
    EXPECT_EQ(attached, nullptr);

    EXPECT_EQ(frame->GetImagePosition(nullptr), EkErrNullPointer);
    EXPECT_EQ(frame->GetPixelAspectRatio(nullptr), EkErrNullPointer);
    EXPECT_EQ(frame->GetProxyScale(nullptr), EkErrNullPointer);
    EXPECT_EQ(frame->GetArbitraryData(kIdA, nullptr), EkErrNullPointer);

    EXPECT_EQ(frame->SetDisplayRotation(3), EkOk);
    EXPECT_EQ(frame->SetTimestamp(-40000), EkOk);
    EXPECT_EQ(frame->SetAuxValue(7), EkOk);
    EXPECT_EQ(frame->GetDisplayRotation(), 3);
    EXPECT_EQ(frame->GetTimestamp(), -40000);
    EXPECT_EQ(frame->GetAuxValue(), 7);
}

TEST(EkBaseVideoFrameTest, AttributesAreKeptByNameWithTheLastValue)
{
    CReleaser<IEkVideoFrame> frame(newFrame());
    frame->SetAttribute("key", CEkVariant(1));
    // The second write replaces the type along with the value: an integer becomes a string.
    frame->SetAttribute("key", CEkVariant(CEkString("two")));
    frame->SetAttribute("key-longer", CEkVariant(3.5));
    frame->SetAttribute("", CEkVariant(true));
    // A null name stores nothing that can be read back; the lookup by null below is still invalid
    // after this write.
    frame->SetAttribute(nullptr, CEkVariant(9));
    EXPECT_EQ(frame->GetAttribute("key").toString(), CEkString("two"));
    EXPECT_EQ(frame->GetAttribute("key-longer").toDouble(), 3.5);
    EXPECT_TRUE(frame->GetAttribute("").toBool());
    // "ke" is the beginning of two stored names, so matching by prefix would wrongly find a value
    // here.
    EXPECT_FALSE(frame->GetAttribute("ke").isValid());
    EXPECT_FALSE(frame->GetAttribute(nullptr).isValid());
    // A copy, not a view: changing the frame leaves an earlier answer alone.
    const CEkVariant before = frame->GetAttribute("key-longer");
    frame->SetAttribute("key-longer", CEkVariant(0));
    EXPECT_EQ(before.toDouble(), 3.5);
}

TEST(EkBaseVideoFrameTest, AttachedObjectsAreHeldByOneReference)
{
    std::atomic<int> deletions{0};
    auto* first = new CCountedObject(&deletions);
    auto* second = new CCountedObject(&deletions);
    {
        CReleaser<IEkVideoFrame> frame(newFrame());
        EXPECT_EQ(frame->SetArbitraryData(kIdA, first), EkOk);
        // Attaching the same object under the same id again must not add a reference: the count
        // stays at 2, one for the test and one for the frame.
        EXPECT_EQ(frame->SetArbitraryData(kIdA, first), EkOk);
        EXPECT_EQ(first->count(), 2u);
        EXPECT_EQ(frame->SetArbitraryData(kIdB, second), EkOk);

        IUnknown* got = nullptr;
        EXPECT_EQ(frame->GetArbitraryData(kIdA, &got), EkOk);
        EXPECT_EQ(got, static_cast<IUnknown*>(first));
        // The getter adds a reference for its caller, so the three are the test's, the frame's and
        // the one in `got`.
        EXPECT_EQ(first->count(), 3u);
        got->Release();

        // Replacing moves the reference; null detaches.
        EXPECT_EQ(frame->SetArbitraryData(kIdA, second), EkOk);
        EXPECT_EQ(first->count(), 1u);
        // The second object is now held under both ids: two references from the frame plus the
        // test's own.
        EXPECT_EQ(second->count(), 3u);
        EXPECT_EQ(frame->SetArbitraryData(kIdB, nullptr), EkOk);
        // Detaching an id that holds nothing still succeeds.
        EXPECT_EQ(frame->SetArbitraryData(kIdB, nullptr), EkOk);
        EXPECT_EQ(second->count(), 2u);
        // `got` still holds the address from the earlier lookup, so the null below proves that it
        // was cleared.
        EXPECT_EQ(frame->GetArbitraryData(kIdB, &got), EkErrNotFound);
        EXPECT_EQ(got, nullptr);
    }
    // The frame's last release let go of what it still held.
    EXPECT_EQ(second->count(), 1u);
    first->Release();
    second->Release();
    EXPECT_EQ(deletions, 2);
}

TEST(EkBaseVideoFrameTest, QueryInterfaceAnswersTheFrameAndIUnknown)
{
    CReleaser<IEkVideoFrame> frame(newFrame());
    const struct {
        SEkGuid iid;
        EkResult result;
    } cases[] = {
        {EkIID_IEkVideoFrame, EkOk},
        {EkIID_IUnknown, EkOk},
        {EkIID_IEkVideoFrameTextureControl, EkErrNoInterface},
        {EkIID_IEkVideoFrameAllocator, EkErrNoInterface},
    };
    for (const auto& c : cases) {
        void* object = frame.get();
        EXPECT_EQ(frame->QueryInterface(c.iid, &object), c.result);
        if (c.result == EkOk) {
            ASSERT_NE(object, nullptr);
            // Three references: the one from creation, the one QueryInterface added and this one.
            // A query that forgot to add its own would give 2.
            EXPECT_EQ(frame->AddRef(), 3u);
            frame->Release();
            // A void pointer carries no type, so each answer must be cast back to the interface it
            // was made from. For IUnknown that is the non-delegating one, released by its own
            // method.
            if (c.iid == EkIID_IEkVideoFrame)
                static_cast<IEkVideoFrame*>(object)->Release();
            else
                static_cast<IEkNonDelegatingUnknown*>(object)->NonDelegatingRelease();
        }
        else {
            EXPECT_EQ(object, nullptr);
        }
        EXPECT_EQ(frame->QueryInterface(c.iid, nullptr), EkErrNullPointer);
    }
}

TEST(EkBaseVideoFrameTest, ColourInformationIsNormalised)
{
    const struct {
        CEkVariant matrix, range;
        int32_t expectedMatrix;
        bool expectedFull;
    } reads[] = {
        {CEkVariant(), CEkVariant(), 0, false},
        {CEkVariant(1), CEkVariant(true), 1, true},
        {CEkVariant(2), CEkVariant(7), 2, true},
        {CEkVariant(5), CEkVariant(0), 0, false},
        {CEkVariant(-1), CEkVariant(CEkString("false")), 0, false},
        {CEkVariant(CEkString("2")), CEkVariant(CEkString("yes")), 2, true},
        {CEkVariant(1), CEkVariant(CEkString("0")), 1, false},
    };
    for (const auto& r : reads) {
        CReleaser<IEkVideoFrame> frame(newFrame(EK_PIXFMT_NV12));
        // An invalid variant in a row means that the attribute is left unset, which tests the
        // default.
        if (r.matrix.isValid())
            frame->SetAttribute("yuv-color-matrix", r.matrix);
        if (r.range.isValid())
            frame->SetAttribute("full-range-yuv", r.range);
        int32_t matrix = -9;
        // Both outputs start with a value the row does not expect, so a reader that wrote nothing
        // would fail.
        bool full = !r.expectedFull;
        EkGetVideoFrameYuvColorInfo(frame.get(), &matrix, &full);
        EXPECT_EQ(matrix, r.expectedMatrix) << r.matrix.toString().toQString().toStdString();
        EXPECT_EQ(full, r.expectedFull) << r.range.toString().toQString().toStdString();
    }

    CReleaser<IEkVideoFrame> yuv(newFrame(EK_PIXFMT_YUV420P10));
    // Matrix 7 is stored as 0 and range 2 as a false boolean. The range differs from the reads
    // above, where an attribute of 7 counts as full range.
    EkSetVideoFrameYuvColorInfo(yuv.get(), 7, 2);
    EXPECT_EQ(yuv->GetAttribute("yuv-color-matrix").toInt(), 0);
    EXPECT_EQ(yuv->GetAttribute("full-range-yuv").type(), EkVariantBool);
    EXPECT_FALSE(yuv->GetAttribute("full-range-yuv").toBool());
    // This setter stores the 9 unchanged, which gives the copy below an unnormalised value to turn
    // into 0.
    EkSetFrameYuvColorMatrix(yuv.get(), 9);
    EXPECT_EQ(yuv->GetAttribute("yuv-color-matrix").toInt(), 9);
    yuv->SetAttribute("full-range-yuv", CEkVariant(CEkString("true")));

    // Copies only between YUV frames, normalised.
    CReleaser<IEkVideoFrame> nv12(newFrame(EK_PIXFMT_NV12));
    EkCopyVideoFrameYuvColorInfo(yuv.get(), nv12.get());
    EXPECT_EQ(nv12->GetAttribute("yuv-color-matrix").toInt(), 0);
    EXPECT_EQ(nv12->GetAttribute("yuv-color-matrix").type(), EkVariantInt);
    EXPECT_TRUE(nv12->GetAttribute("full-range-yuv").toBool());
    CReleaser<IEkVideoFrame> rgba(newFrame(EK_PIXFMT_RGBA));
    EkCopyVideoFrameYuvColorInfo(yuv.get(), rgba.get());
    // With RGBA as the source nothing is written either, so nv12 keeps the true it got from the
    // first copy.
    EkCopyVideoFrameYuvColorInfo(rgba.get(), nv12.get());
    EXPECT_FALSE(rgba->GetAttribute("yuv-color-matrix").isValid());
    EXPECT_FALSE(rgba->GetAttribute("full-range-yuv").isValid());
    EXPECT_TRUE(nv12->GetAttribute("full-range-yuv").toBool());
}

// Readers and writers of one frame on several threads; run under
// ThreadSanitizer to see the lock at work.
TEST(EkBaseVideoFrameTest, OneFrameIsSharedBetweenThreads)
{
    std::atomic<int> deletions{0};
    auto* object = new CCountedObject(&deletions);
    CReleaser<IEkVideoFrame> frame(newFrame());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while the threads run; what is
        // captured by reference lives until after the join.
        threads.emplace_back([&, t] {
            const std::string own = "thread-" + std::to_string(t);
            for (int i = 0; i < 2000; ++i) {
                frame->SetAttribute(own.c_str(), CEkVariant(i));
                frame->SetAttribute("shared", CEkVariant(CEkString("value")));
                // Only this thread writes this name, so the value must be exactly `i`. The shared
                // name gets the same text from all threads, so it reads the same in any
                // interleaving.
                EXPECT_EQ(frame->GetAttribute(own.c_str()).toInt(), i);
                EXPECT_EQ(frame->GetAttribute("shared").toString(), CEkString("value"));
                frame->SetTimestamp(i);
                // The result is not compared, since another thread may have set the time in
                // between.
                frame->GetTimestamp();
                frame->SetArbitraryData(kIdA, (i & 1) ? object : nullptr);
                IUnknown* got = nullptr;
                // Either answer is right, as other threads attach and detach meanwhile. On success
                // the returned reference keeps the object alive until its release, even if the
                // frame lets go of it first.
                if (frame->GetArbitraryData(kIdA, &got) == EkOk)
                    got->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The last round, 1999, is odd and attaches the object, so it has to be detached before the
    // count can be 1.
    frame->SetArbitraryData(kIdA, nullptr);
    EXPECT_EQ(object->count(), 1u);
    object->Release();
    EXPECT_EQ(deletions, 1);
}

} // namespace
