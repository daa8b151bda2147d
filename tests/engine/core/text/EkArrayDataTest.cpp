#include "engine/core/text/EkArrayData.h"
#include "engine/core/text/EkContainerImplHelper.h"
#include "engine/core/text/EkVarLengthArray.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(EkContainerImplHelper, MidClassifiesAndClamps)
{
    struct Case {
        int length, position, requested;
        CEkContainerImplHelper::CutResult result;
        int outPosition, outLength;
    } cases[] = {
        {10, -3, 5, CEkContainerImplHelper::Subset, 0, 2},
        {10, 11, 1, CEkContainerImplHelper::Null, 11, 1},
        {10, 10, 1, CEkContainerImplHelper::Empty, 10, 0},
        {10, 0, -1, CEkContainerImplHelper::Full, 0, 10},
        {10, -3, -1, CEkContainerImplHelper::Full, -3, -1},
        {10, -3, 13, CEkContainerImplHelper::Full, -3, 13},
        {10, -3, 3, CEkContainerImplHelper::Null, -3, 3},
        {10, 4, -1, CEkContainerImplHelper::Subset, 4, 6},
        {10, 4, 100, CEkContainerImplHelper::Subset, 4, 6},
        {10, 2, 0, CEkContainerImplHelper::Empty, 2, 0},
        {0, 0, -1, CEkContainerImplHelper::Full, 0, 0},
    };
    for (const Case& c : cases) {
        int position = c.position;
        int length = c.requested;
        EXPECT_EQ(CEkContainerImplHelper::mid(c.length, &position, &length), c.result)
            << c.length << " " << c.position << " " << c.requested;
        if (c.result != CEkContainerImplHelper::Null && c.result != CEkContainerImplHelper::Full) {
            EXPECT_EQ(position, c.outPosition);
            EXPECT_EQ(length, c.outLength);
        }
    }
}

TEST(EkArrayData, ZeroCapacityReturnsTheStaticEmptiesWithoutAllocating)
{
    EXPECT_EQ(CEkArrayData::allocate(1, 8, 0), CEkArrayData::sharedEmpty());
    EXPECT_EQ(CEkArrayData::allocate(2, 8, 0, CEkArrayData::Unsharable),
              CEkArrayData::unsharableEmpty());
    EXPECT_NE(CEkArrayData::sharedNull(), CEkArrayData::sharedEmpty());
    for (CEkArrayData* block : {CEkArrayData::sharedNull(), CEkArrayData::sharedEmpty()}) {
        EXPECT_TRUE(block->isStatic());
        EXPECT_TRUE(block->isShared());
        EXPECT_FALSE(block->isRawData());
        EXPECT_EQ(*static_cast<const char*>(block->data()), '\0');
        block->takeRef();
        EXPECT_FALSE(block->dropRef());
        EXPECT_EQ(block->ref.load(), -1);
    }
    EXPECT_EQ(CEkArrayData::unsharableEmpty()->ref.load(), 0);
}

TEST(EkArrayData, GrowRoundsToThePowerOfTwoAbove)
{
    struct Case {
        size_t capacity, objectSize, headerSize, blockSize;
    } cases[] = {
        {76, 1, 24, 128},  // 100 bytes -> 128
        {104, 1, 24, 256}, // 128 bytes -> 256: strictly greater
        {0, 1, 0, 1},      // a total of 0 becomes 1
        {38, 2, 24, 128},  // UTF-16 units
        // The next power of two would be 2^31: half the remaining room instead.
        {1u << 30, 1, 24, (1u << 30) + 24 + ((1u << 31) - (1u << 30) - 24) / 2},
    };
    for (const Case& c : cases) {
        size_t capacity = c.capacity;
        const size_t block = CEkArrayData::calculateBlockSize(&capacity, c.objectSize, c.headerSize,
                                                              CEkArrayData::Grow);
        EXPECT_EQ(block, c.blockSize) << c.capacity;
        EXPECT_EQ(capacity, (c.blockSize - c.headerSize) / c.objectSize);
    }
    size_t exact = 76;
    EXPECT_EQ(CEkArrayData::calculateBlockSize(&exact, 1, 24, 0), 100u);
    EXPECT_EQ(exact, 76u);
}

TEST(EkArrayData, SizesAtTheLimitFail)
{
    // The largest byte array: 0x7FFFFFE7 bytes of capacity plus the 24-byte header.
    size_t largest = 0x7FFFFFE7;
    EXPECT_EQ(CEkArrayData::calculateBlockSize(&largest, 1, 24, 0), 0x7FFFFFFFu);
    for (size_t tooLarge : {size_t(0x7FFFFFE8), size_t(1) << 32, size_t(0x40000000)}) {
        size_t capacity = tooLarge;
        const size_t objectSize = tooLarge == 0x40000000 ? 2 : 1;
        EXPECT_EQ(CEkArrayData::calculateBlockSize(&capacity, objectSize, 24, 0), size_t(-1));
        EXPECT_EQ(capacity, size_t(-1));
        EXPECT_EQ(CEkArrayData::allocate(objectSize, 8, tooLarge), nullptr);
    }
}

TEST(EkArrayData, AllocateReallocateAndDropReferences)
{
    CEkArrayData* block = CEkArrayData::allocate(2, 8, 10, CEkArrayData::CapacityReserved);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ref.load(), 1);
    EXPECT_EQ(block->size, 0);
    EXPECT_EQ(block->alloc, 10u);
    EXPECT_EQ(block->capacityReserved, 1u);
    EXPECT_EQ(block->offset, std::ptrdiff_t(sizeof(CEkArrayData)));
    EXPECT_FALSE(block->needsDetach());

    block->size = 3;
    std::memcpy(block->data(), u"abc", 8);
    block = CEkArrayData::reallocateUnaligned(block, 2, 100, CEkArrayData::Grow);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->size, 3);
    EXPECT_EQ(block->capacityReserved, 0u);
    EXPECT_GE(block->alloc, 100u);
    EXPECT_EQ(std::memcmp(block->data(), u"abc", 8), 0);

    block->takeRef();
    EXPECT_TRUE(block->isShared());
    EXPECT_FALSE(block->dropRef());
    EXPECT_FALSE(block->isShared());
    EXPECT_TRUE(block->dropRef());
    CEkArrayData::deallocate(block);

    CEkArrayData* unsharable = CEkArrayData::allocate(1, 8, 4, CEkArrayData::Unsharable);
    EXPECT_EQ(unsharable->ref.load(), 0);
    unsharable->takeRef();
    EXPECT_EQ(unsharable->ref.load(), 0);
    EXPECT_TRUE(unsharable->dropRef());
    CEkArrayData::deallocate(unsharable);

    CEkArrayData* raw = CEkArrayData::allocate(1, 8, 0, CEkArrayData::RawData);
    ASSERT_NE(raw, nullptr);
    static const char external[] = "outside";
    raw->offset = external - reinterpret_cast<char*>(raw);
    EXPECT_TRUE(raw->isRawData());
    EXPECT_TRUE(raw->needsDetach());
    EXPECT_EQ(static_cast<const char*>(raw->data()), external);
    CEkArrayData::deallocate(raw);
}

TEST(EkVarLengthArray, StaysInlineUpToItsCountThenMovesToTheHeap)
{
    CEkVarLengthArray<char16_t, 4> array(3);
    EXPECT_EQ(array.capacity(), 4);
    const char16_t* inlineStorage = array.data();
    array[0] = u'a';
    array[1] = u'b';
    array[2] = u'c';
    const char16_t more[] = u"defgh";
    array.append(more, 5);
    EXPECT_EQ(array.size(), 8);
    EXPECT_NE(array.data(), inlineStorage);
    EXPECT_EQ(std::u16string(array.data(), 8), u"abcdefgh");

    array.realloc(2, 2);
    EXPECT_EQ(array.data(), inlineStorage);
    EXPECT_EQ(array.capacity(), 4);
    EXPECT_EQ(std::u16string(array.data(), 2), u"ab");
}
