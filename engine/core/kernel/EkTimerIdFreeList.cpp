#include "engine/core/kernel/EkTimerIdFreeList.h"

#include <atomic>
#include <cstdint>

namespace {

// The head word: the next free id in the low 24 bits, a 7-bit tag above them
// that grows with every release so that a compare-and-swap cannot mistake a
// head that was popped and pushed back for an unchanged one.
constexpr uint32_t kIndexMask = 0x00ffffff;
constexpr uint32_t kTagMask = 0x7f000000;
constexpr uint32_t kTagIncrement = 0x01000000;
constexpr uint32_t kExhausted = kIndexMask; // one past the last id

// Block sizes grow so that the first ids cost little memory; together they
// hold indexes 0 to 16777214 (index 0 is never handed out).
constexpr int kBlockCount = 6;
constexpr uint32_t kBlockSizes[kBlockCount] = {64, 192, 3840, 61440, 983040, 15728639};

class EkTimerIdFreeList {
public:
    ~EkTimerIdFreeList()
    {
        for (std::atomic<std::atomic<uint32_t>*>& block : m_blocks)
            delete[] block.load();
    }

    int next()
    {
        uint32_t head = m_head.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t id = head & kIndexMask;
            if (id >= kExhausted)
                return 0;
            const uint32_t following = entry(id).load(std::memory_order_relaxed);
            const uint32_t newHead = following | (head & kTagMask);
            if (m_head.compare_exchange_weak(head, newHead, std::memory_order_acq_rel))
                return int(id);
        }
    }

    void release(uint32_t id)
    {
        std::atomic<uint32_t>& slot = entry(id);
        uint32_t head = m_head.load(std::memory_order_acquire);
        for (;;) {
            slot.store(head & kIndexMask, std::memory_order_relaxed);
            const uint32_t newHead = id | ((head + kTagIncrement) & kTagMask);
            if (m_head.compare_exchange_weak(head, newHead, std::memory_order_acq_rel))
                return;
        }
    }

private:
    // The slot of an id, installing its block on first use: one
    // compare-and-swap, and a loser frees its copy.
    std::atomic<uint32_t>& entry(uint32_t id)
    {
        uint32_t offset = 0;
        int block = 0;
        while (id - offset >= kBlockSizes[block]) {
            offset += kBlockSizes[block];
            ++block;
        }
        std::atomic<uint32_t>* entries = m_blocks[block].load(std::memory_order_acquire);
        if (!entries) {
            auto* fresh = new std::atomic<uint32_t>[kBlockSizes[block]];
            for (uint32_t i = 0; i < kBlockSizes[block]; ++i)
                fresh[i].store(offset + i + 1, std::memory_order_relaxed);
            if (m_blocks[block].compare_exchange_strong(entries, fresh, std::memory_order_acq_rel))
                entries = fresh;
            else
                delete[] fresh;
        }
        return entries[id - offset];
    }

    std::atomic<uint32_t> m_head{1};
    std::atomic<std::atomic<uint32_t>*> m_blocks[kBlockCount] = {};
};

EkTimerIdFreeList& freeList()
{
    static EkTimerIdFreeList list;
    return list;
}

} // namespace

int EkAllocateTimerId()
{
    return freeList().next();
}

void EkReleaseTimerId(int id)
{
    if (id > 0 && uint32_t(id) < kExhausted)
        freeList().release(uint32_t(id));
}
