/*
 * Checks the allocator with sizes worked out by hand and, at the end, with seeded random sequences
 * run in step with AllocatorModel. The model answers Take with the address the free list must
 * give, or null when new memory is due; the test then passes the allocator's address to Obtained,
 * so both sides speak of the same blocks. After each random step the free lists, used counts and
 * totals must agree, which pins a difference to the step that caused it. Alignment is 64
 * throughout, and the worked numbers depend on it.
 */
#include "engine/inference/runtime/XnBufferAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {

using Entries = std::vector<std::pair<uint64_t, void*>>;

char* At(void* address, uint64_t offset)
{
    return static_cast<char*>(address) + offset;
}

// The allocator's maps kept the plain way: pieces in a vector, each knowing
// the piece it was cut from, and the free list as a sorted vector.
class AllocatorModel {
public:
    // Must not be zero, since Take divides by it.
    explicit AllocatorModel(uint64_t alignment) : m_alignment(alignment) {}

    // The address Alloc must give from the free list, or null when it must
    // come from the system (then `Obtained` records it).
    void* Take(uint64_t size)
    {
        // The list is sorted by size, so the first entry that is large enough is also the
        // tightest, and among equal sizes the one freed first. The raw size is compared, not the
        // rounded one: 290 fits a 300-byte block although it rounds to 320.
        const auto entry = std::find_if(m_free.begin(), m_free.end(),
                                        [&](const auto& e) { return e.first >= size; });
        if (entry == m_free.end())
            return nullptr;
        const int node = entry->second;
        const uint64_t key = entry->first;
        m_free.erase(entry);
        // A copy, because Add may reallocate m_pieces and leave a reference dangling.
        const Piece taken = m_pieces[size_t(node)];
        // A cut piece that leaves the free list keeps its parent from being joined until Free
        // counts it down again.
        if (taken.parent >= 0)
            ++m_pieces[size_t(taken.parent)].useCount;
        // Rounds up to a multiple of the alignment: with 64, 100 gives 163 / 64 * 64 = 128, and 64
        // stays 64.
        const uint64_t rounded = (size + m_alignment - 1) / m_alignment * m_alignment;
        // Cuts only when something is left over. A 300-byte piece asked for 100 becomes 128 in use
        // and 172 free; asked for 290 it goes out whole.
        if (rounded < key) {
            const int used = Add({taken.address, rounded, node, 0});
            m_used[taken.address] = used;
            // Only the part handed out counts. The rest adds to the count when it is taken in its
            // turn.
            ++m_pieces[size_t(node)].useCount;
            Insert(Add({At(taken.address, rounded), taken.size - rounded, node, 0}));
        }
        else {
            m_used[taken.address] = node;
        }
        return taken.address;
    }

    // Keeps the size as asked, without rounding, so a block of 300 adds 300 to the total. Parent
    // -1 marks it as a whole block, where joining ends.
    void Obtained(void* address, uint64_t size)
    {
        m_total += size;
        m_used[address] = Add({address, size, -1, 0});
    }

    // Refuses an address that is not in use, a second free included, and changes nothing then.
    bool Free(void* address)
    {
        const auto used = m_used.find(address);
        if (used == m_used.end())
            return false;
        const int node = used->second;
        m_used.erase(used);
        // Goes in before the loop, so that a join finds this piece in the list and removes it with
        // its sibling.
        Insert(node);
        // Climbs while each parent has no part left in use. Freeing the 128 of a split 300 brings
        // the count to 0: 128 and 172 leave the list and 300 enters. The climb stops at the first
        // parent that still has a part in use.
        for (int parent = m_pieces[size_t(node)].parent; parent >= 0;
             parent = m_pieces[size_t(parent)].parent) {
            if (--m_pieces[size_t(parent)].useCount != 0)
                break;
            m_free.erase(std::remove_if(m_free.begin(), m_free.end(),
                                        [&](const auto& e) {
                                            return m_pieces[size_t(e.second)].parent == parent;
                                        }),
                         m_free.end());
            Insert(parent);
        }
        return true;
    }

    // Gives addresses instead of indices, in list order, so a comparison also checks which of two
    // equal sizes comes first.
    Entries FreeEntries() const
    {
        Entries entries;
        for (const auto& [size, node] : m_free)
            entries.emplace_back(size, m_pieces[size_t(node)].address);
        return entries;
    }
    size_t UsedCount() const { return m_used.size(); }
    uint64_t Total() const { return m_total; }

private:
    struct Piece {
        void* address;
        uint64_t size;
        // Index into m_pieces, or -1 for a whole block.
        int parent;
        // How many of the direct parts are in use, or are themselves cut with a part in use.
        int useCount;
    };

    int Add(const Piece& piece)
    {
        m_pieces.push_back(piece);
        return int(m_pieces.size() - 1);
    }
    // After every entry of the same size.
    void Insert(int node)
    {
        const uint64_t size = m_pieces[size_t(node)].size;
        // Looking for a strictly larger entry puts the new one behind its equals, which gives Take
        // its oldest-first order.
        const auto after = std::find_if(m_free.begin(), m_free.end(),
                                        [&](const auto& e) { return e.first > size; });
        m_free.insert(after, {size, node});
    }

    uint64_t m_alignment;
    // Never shrinks: m_used, m_free and Piece::parent hold indices into it.
    std::vector<Piece> m_pieces;
    // A cut piece and its first part share an address; the entry names the part, so that Free
    // starts at the bottom.
    std::map<void*, int> m_used;
    std::vector<std::pair<uint64_t, int>> m_free;
    uint64_t m_total = 0;
};

} // namespace

TEST(XnBufferAllocator, BlocksSplitBestFitAndJoinAgain)
{
    CXnBufferAllocator allocator(64);
    void* block = allocator.Alloc(300);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(allocator.Total(), 300u);
    ASSERT_TRUE(allocator.Free(block));
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{300, block}}));

    // 100 rounds to 128: the block splits and a 172-byte rest waits at offset 128.
    EXPECT_EQ(allocator.Alloc(100), block);
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{172, At(block, 128)}}));
    std::memset(block, 1, 100);
    ASSERT_TRUE(allocator.Free(block));
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{300, block}}));

    // 290 rounds to 320, not below 300: the whole block goes.
    EXPECT_EQ(allocator.Alloc(290), block);
    EXPECT_TRUE(allocator.FreeEntries().empty());
    ASSERT_TRUE(allocator.Free(block));

    // A separate block never reuses a free one.
    void* separate = allocator.Alloc(300, true);
    EXPECT_NE(separate, block);
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{300, block}}));
    EXPECT_EQ(allocator.Total(), 600u);

    int local = 0;
    EXPECT_FALSE(allocator.Free(&local));
    // The block is already in the free list, so a second free must fail without adding it twice.
    // The one address still in use is the separate block.
    EXPECT_FALSE(allocator.Free(block));
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{300, block}}));
    EXPECT_EQ(allocator.UsedCount(), 1u);
}

TEST(XnBufferAllocator, TheSmallestFitWinsAndEqualSizesGoOldestFirst)
{
    CXnBufferAllocator allocator(64);
    void* large = allocator.Alloc(1024);
    void* firstSmall = allocator.Alloc(256);
    void* secondSmall = allocator.Alloc(256);
    // Freed in another order than allocated, which shows that the time of freeing decides between
    // the equal sizes.
    for (void* address : {large, secondSmall, firstSmall})
        allocator.Free(address);
    EXPECT_EQ(allocator.FreeEntries(),
              (Entries{{256, secondSmall}, {256, firstSmall}, {1024, large}}));
    // 200 rounds to 256, the full size of the piece, so nothing is cut off.
    EXPECT_EQ(allocator.Alloc(200), secondSmall);
    EXPECT_EQ(allocator.Alloc(200), firstSmall);
    EXPECT_EQ(allocator.Alloc(257), large);
}

TEST(XnBufferAllocator, PiecesFreedInAGroupStayInItUntilTheGroupsEnd)
{
    CXnBufferAllocator allocator(64);
    void* block = allocator.Alloc(300);
    allocator.Free(block);

    allocator.BeginGroup();
    void* piece = allocator.Alloc(100); // split from the main list
    EXPECT_EQ(piece, block);
    allocator.Free(piece);
    // Not joined with its 172-byte sibling: the piece waits in the group.
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{172, At(block, 128)}}));
    // 64 is less than the piece's 128 bytes, but inside a group no rest is split off; the piece
    // comes back as 128 at the end.
    EXPECT_EQ(allocator.Alloc(64), piece); // the group's own piece, whole
    allocator.Free(piece);
    allocator.EndGroup();

    // Outside the group the piece is out of reach.
    void* outside = allocator.Alloc(100);
    EXPECT_EQ(outside, At(block, 128));
    allocator.Free(outside);

    allocator.BeginGroup();
    EXPECT_NE(allocator.Alloc(100), piece); // another group sees nothing of the first
    allocator.EndGroup();

    allocator.EndGroups();
    const Entries entries = allocator.FreeEntries();
    // Looks only for the returned piece, as the allocation of the second group was never freed.
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::pair<uint64_t, void*>{128, piece}),
              entries.end());
}

TEST(XnBufferAllocator, ReleaseDropsFreePiecesOrEverything)
{
    CXnBufferAllocator allocator(64);
    void* kept = allocator.Alloc(500);
    void* freed = allocator.Alloc(700);
    allocator.Free(freed);
    EXPECT_EQ(allocator.Total(), 1200u);

    allocator.Release(false);
    EXPECT_TRUE(allocator.FreeEntries().empty());
    EXPECT_EQ(allocator.Total(), 500u);
    EXPECT_EQ(allocator.UsedCount(), 1u);
    std::memset(kept, 7, 500); // still assigned
    EXPECT_TRUE(allocator.Free(kept));
    EXPECT_EQ(allocator.FreeEntries(), (Entries{{500, kept}}));

    // Cuts the 500-byte block into 128 and 372, so the full release has to drop a split block with
    // a part in use.
    void* again = allocator.Alloc(100);
    allocator.Release(true);
    EXPECT_EQ(allocator.Total(), 0u);
    EXPECT_EQ(allocator.UsedCount(), 0u);
    EXPECT_TRUE(allocator.FreeEntries().empty());
    EXPECT_FALSE(allocator.Free(again));
}

TEST(XnBufferAllocator, RandomSequencesKeepTheMapsOfThePlainModel)
{
    for (const uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 random(seed);
        CXnBufferAllocator allocator(64);
        AllocatorModel model(64);
        std::vector<void*> handedOut;
        std::map<void*, std::pair<uint8_t, uint64_t>> written; // pattern, size
        for (int step = 0; step < 3000; ++step) {
            if (handedOut.empty() || random() % 100 < 55) {
                // Sizes run from 1 to 400, with about one draw in eight reaching up to 4096; zero
                // never occurs.
                const uint64_t size = 1 + random() % (random() % 8 == 0 ? 4096 : 400);
                const bool separate = random() % 10 == 0;
                // A separate request must leave the free list alone, so the model is not asked.
                void* expected = separate ? nullptr : model.Take(size);
                void* address = allocator.Alloc(size, separate);
                ASSERT_NE(address, nullptr);
                if (expected)
                    ASSERT_EQ(address, expected) << "step " << step;
                else
                    model.Obtained(address, size);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(address) % 64, 0u);
                // Every byte handed out belongs to one piece only.
                std::memset(address, uint8_t(step), size);
                written[address] = {uint8_t(step), size};
                handedOut.push_back(address);
            }
            else {
                const size_t index = random() % handedOut.size();
                void* address = handedOut[index];
                const auto [pattern, size] = written[address];
                // Samples every seventh byte from the first on. A piece overlapping this one would
                // have overwritten the pattern.
                for (uint64_t i = 0; i < size; i += 7)
                    ASSERT_EQ(uint8_t(static_cast<char*>(address)[i]), pattern);
                ASSERT_TRUE(allocator.Free(address));
                ASSERT_TRUE(model.Free(address));
                handedOut.erase(handedOut.begin() + long(index));
            }
            ASSERT_EQ(allocator.FreeEntries(), model.FreeEntries()) << "step " << step;
            ASSERT_EQ(allocator.UsedCount(), model.UsedCount());
            ASSERT_EQ(allocator.Total(), model.Total());
        }
        // Everything back: only whole blocks are left, each as the system gave it.
        for (void* address : handedOut) {
            allocator.Free(address);
            model.Free(address);
        }
        EXPECT_EQ(allocator.FreeEntries(), model.FreeEntries());
        uint64_t freeBytes = 0;
        for (const auto& entry : allocator.FreeEntries())
            freeBytes += entry.first;
        // Nothing was released during the run, so with no piece in use the free sizes must add up
        // to everything obtained.
        EXPECT_EQ(freeBytes, allocator.Total());
    }
}
