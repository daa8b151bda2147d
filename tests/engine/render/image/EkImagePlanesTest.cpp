/*
 * Checks the helpers that work on whole planes: copies, vertical flips, bottom-up views and row
 * offsets. The tests fill an STestImage with a pattern and compare content(), which has the
 * meaningful bytes alone, or bytes, which includes the padding, so that both lost pixels and stray
 * writes show. A bottom-up view is a layout over existing memory and goes through EkcCopyImage
 * like any other. One flip runs on a thread with a small stack.
 */
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkTestImage.h"

#include "engine/core/thread/EkThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Between them these have one, two and three planes, chroma of full and of half height, and
// samples of one and two bytes, so a wrong plane size shows in at least one of them.
const int32_t kSomeFormats[] = {EK_PIXFMT_YUV420P, EK_PIXFMT_YUYV422,   EK_PIXFMT_NV21,
                                EK_PIXFMT_RGB24,   EK_PIXFMT_YUV422P10, EK_PIXFMT_P010};

TEST(EkImagePlanesTest, CopiesOnlyTheMeaningfulBytesOfEachRow)
{
    for (int32_t format : kSomeFormats) {
        // With the destination aligned to 32, the source's rows are shorter than the destination's
        // in one pass and longer in the other.
        for (uint32_t sourceAlignment : {1u, 64u}) {
            SCOPED_TRACE(std::to_string(format) + " from alignment " +
                         std::to_string(sourceAlignment));
            STestImage source(format, 7, 5, sourceAlignment);
            source.fillPattern(3);
            STestImage destination(format, 7, 5, 32, 0x55);
            EkcCopyImage(&source.layout, &destination.layout, format, 7, 5);
            EXPECT_EQ(destination.content(), source.content());
            // The padding keeps its marker: clear the meaningful bytes, and
            // only markers remain.
            destination.forEachByte([](int, uint32_t, uint32_t, uint8_t* byte) { *byte = 0x55; });
            for (uint8_t byte : destination.bytes)
                ASSERT_EQ(byte, 0x55);
        }
    }
    // Same tight rows on both sides: one block copy, same result.
    STestImage source(EK_PIXFMT_GRAY8, 9, 4, 1);
    source.fillPattern(9);
    STestImage destination(EK_PIXFMT_GRAY8, 9, 4, 1);
    EkcCopyImage(&source.layout, &destination.layout, EK_PIXFMT_GRAY8, 9, 4);
    EXPECT_EQ(destination.bytes, source.bytes);
    // Nothing without a layout or without planes.
    EkcCopyImage(nullptr, &destination.layout, EK_PIXFMT_GRAY8, 9, 4);
    EkcCopyImage(&source.layout, &destination.layout, EK_PIXFMT_TEXTURE_RGBA8, 9, 4);
}

TEST(EkImagePlanesTest, CopyPlaneCopiesSamplesOfItsKind)
{
    const uint8_t source[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    // The width counts samples, not bytes: three samples of two bytes fill 6 bytes of the row.
    // Kind 3 is outside the named kinds and must copy nothing.
    const struct {
        int kind;
        uint32_t width;
        size_t bytes; // per row
    } cases[] = {
        {EkcSample4Bytes, 2, 8}, {EkcSample2Bytes, 3, 6}, {EkcSample1Byte, 5, 5}, {3, 5, 0}};
    for (const auto& c : cases) {
        uint8_t destination[2][10];
        std::memset(destination, 0xEE, sizeof destination);
        EkcCopyPlane(source[0], 8, destination[0], 10, c.width, 2, c.kind);
        for (int row = 0; row < 2; ++row)
            for (size_t i = 0; i < 10; ++i)
                EXPECT_EQ(destination[row][i], i < c.bytes ? source[row][i] : 0xEE)
                    << "kind " << c.kind << " row " << row << " byte " << i;
    }
}

TEST(EkImagePlanesTest, FlipsInPlaceAndThroughABottomUpView)
{
    for (int32_t format : kSomeFormats) {
        for (uint32_t height : {1u, 4u, 5u, 7u}) {
            SCOPED_TRACE(std::to_string(format) + " height " + std::to_string(height));
            STestImage original(format, 5, height, 16);
            original.fillPattern(1);

            // Reading through the bottom-up view gives the flipped picture.
            SEkImagePlanes view;
            // The view gets no storage of its own; it refers to the pixels of original and is
            // valid only as long as they are.
            EkcGetFlippedImagePlanes(&original.layout, format, height, &view);
            STestImage viaView(format, 5, height, 4);
            EkcCopyImage(&view, &viaView.layout, format, 5, height);

            STestImage inPlace = original;
            // The layout is rebuilt over the copy's own bytes, because the flip must change those
            // and leave original intact for the comparisons below. The alignment has to be the 16
            // that original was made with.
            EkcGetImagePlanesLayout(&inPlace.layout, inPlace.bytes.data(), format, 5, height, 16);
            EkcFlipImageVerticallyInPlace(&inPlace.layout, format, 5, height);
            EXPECT_EQ(inPlace.content(), viaView.content());
            // A single row is its own mirror image. With more rows the picture must change, which
            // rules out that the flip and the view agree only because neither does anything.
            if (height == 1)
                EXPECT_EQ(inPlace.content(), original.content());
            else
                EXPECT_NE(inPlace.content(), original.content());

            // Flipping back restores the picture and leaves the padding alone.
            EkcFlipImageVerticallyInPlace(&inPlace.layout, format, 5, height);
            EXPECT_EQ(inPlace.bytes, original.bytes);

            // The view of a view is the layout itself, also in place.
            EkcGetFlippedImagePlanes(&view, format, height, &view);
            EXPECT_EQ(std::memcmp(&view, &original.layout, sizeof view), 0);
        }
    }
}

TEST(EkImagePlanesTest, OddHeightKeepsItsMiddleRow)
{
    STestImage image(EK_PIXFMT_GRAY8, 3, 5, 1);
    image.fillPattern(0);
    const std::vector<uint8_t> before = image.content();
    EkcFlipImageVerticallyInPlace(&image.layout, EK_PIXFMT_GRAY8, 3, 5);
    const std::vector<uint8_t> after = image.content();
    // Row r must now hold the old row 4 - r, so row 2 stays in place. The rows are tight, which
    // makes row * 3 + column the index.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(after[size_t(row * 3 + column)], before[size_t((4 - row) * 3 + column)]);
    EkcFlipImageVerticallyInPlace(nullptr, EK_PIXFMT_GRAY8, 3, 5); // nothing
}

// A flip on a pool-sized stack: a row larger than the whole stack must not
// be put on it.
class CFlipThread : public CEkThread {
public:
    explicit CFlipThread(STestImage* image) : m_image(image) {}

protected:
    void run() override
    {
        EkcFlipImageVerticallyInPlace(&m_image->layout, m_image->format, m_image->width,
                                      m_image->height);
    }

private:
    // Borrowed, not owned: the image must outlive the thread, so the test waits for the thread
    // before the image goes out of scope.
    STestImage* m_image;
};

TEST(EkImagePlanesTest, WideRowsFlipOnASmallStack)
{
    // 16384 and 65536 RGBA pixels: rows of 64 KiB and 256 KiB.
    for (uint32_t width : {16384u, 65536u}) {
        // With three rows, the first and last trade places and the middle one stays, which is what
        // the three comparisons at the end check in turn.
        STestImage image(EK_PIXFMT_RGBA, width, 3, 4);
        image.fillPattern(5);
        const std::vector<uint8_t> before = image.content();
        CFlipThread thread(&image);
        // The narrower row takes half of this stack, and the wider one is twice as large as the
        // whole of it. The size is set before start(), since a running thread keeps the stack it
        // was given.
        thread.setStackSize(128 * 1024);
        thread.start();
        // The thread must have finished before the pixels are read, as it writes to the same
        // image.
        ASSERT_TRUE(thread.wait());
        const std::vector<uint8_t> after = image.content();
        const size_t row = size_t(width) * 4;
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + long(row), before.end() - long(row)));
        EXPECT_TRUE(std::equal(after.begin() + long(row), after.begin() + long(2 * row),
                               before.begin() + long(row)));
        EXPECT_TRUE(std::equal(after.end() - long(row), after.end(), before.begin()));
    }
}

TEST(EkImagePlanesTest, OffsetMovesHalfHeightPlanesByHalfTheRows)
{
    // planeRows is the number of rows each plane should move. Half-height chroma moves by rows /
    // 2, rounded down: 5 rows move it by 2, and 1 row does not move it at all. YUV422P chroma has
    // full height and moves by all 5.
    const struct {
        int32_t format;
        uint32_t rows;
        uint32_t planeRows[3];
    } cases[] = {
        {EK_PIXFMT_YUV420P, 5, {5, 2, 2}},   {EK_PIXFMT_YUV422P, 5, {5, 5, 5}},
        {EK_PIXFMT_NV12, 3, {3, 1, 0}},      {EK_PIXFMT_P010, 4, {4, 2, 0}},
        {EK_PIXFMT_YUV420P10, 1, {1, 0, 0}}, {EK_PIXFMT_RGBA, 2, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        STestImage image(c.format, 6, 8, 8);
        SEkImagePlanes offset = image.layout;
        offset.planes[3] = image.bytes.data(); // cleared by the offset
        EkcOffsetImagePlanes(&offset, c.format, c.rows, &offset);
        for (int plane = 0; plane < 3; ++plane) {
            // A plane the format does not have must stay null. Adding an offset to it would give a
            // pointer that looks valid to later null checks.
            if (!image.layout.planes[plane]) {
                EXPECT_EQ(offset.planes[plane], nullptr);
                continue;
            }
            EXPECT_EQ(offset.planes[plane], image.layout.planes[plane] +
                                                image.layout.lineSizes[plane] * c.planeRows[plane]);
            // An offset moves only the starting points; the distance between rows stays the same.
            EXPECT_EQ(offset.lineSizes[plane], image.layout.lineSizes[plane]);
        }
        EXPECT_EQ(offset.planes[3], nullptr);
    }
}

} // namespace
