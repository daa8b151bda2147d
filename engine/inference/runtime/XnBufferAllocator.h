#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Aligned host memory for tensors, reused across the tensors of a session
// preparation. Freed pieces wait in a free list ordered by size; a request
// takes the smallest piece that fits, splitting off an aligned rest, and the
// pieces of a block join again once all of them are free. Groups keep the
// pieces freed inside them private until EndGroups. Not thread-safe.
class CXnBufferAllocator {
public:
    explicit CXnBufferAllocator(uint64_t alignment);
    CXnBufferAllocator(const CXnBufferAllocator&) = delete;
    CXnBufferAllocator& operator=(const CXnBufferAllocator&) = delete;
    ~CXnBufferAllocator();

    // At least `size` bytes, or null. A separate block always comes from the
    // system, never from the free lists.
    void* Alloc(uint64_t size, bool separate = false);
    // False when the address was not handed out (or is back already).
    bool Free(void* address);
    // All: forgets every handed-out piece and the main free list. Not all:
    // drops only the main free list. Memory goes back to the system as the
    // last piece of each block goes.
    void Release(bool all);

    void BeginGroup();
    void EndGroup();
    // Returns every group's pieces to the main free list, joining blocks.
    void EndGroups();

    // Bytes obtained from the system less the free pieces dropped.
    uint64_t Total() const { return m_total; }
    // The main free list in order: (size, address).
    std::vector<std::pair<uint64_t, void*>> FreeEntries() const;
    size_t UsedCount() const { return m_used.size(); }

    // One piece of memory. A root (no parent) owns its block; a piece cut
    // from another keeps that node alive.
    struct Node {
        Node(void* address, uint64_t size, std::shared_ptr<Node> parent);
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        ~Node();

        void* address;
        uint64_t size;
        std::shared_ptr<Node> parent;
        int32_t useCount = 0; // pieces cut from this node and out of the main free list

    private:
        bool m_ownsBlock;
    };

private:
    // Among equal sizes a newly inserted piece goes last.
    using FreeList = std::multimap<uint64_t, std::shared_ptr<Node>>;

    void* GetFromFreeList(FreeList& list, uint64_t size, bool splitAllowed);
    void ReturnMemory(FreeList& list, std::shared_ptr<Node> node, bool merge);

    std::map<void*, std::shared_ptr<Node>> m_used;
    FreeList m_free;
    uint64_t m_total = 0;
    uint64_t m_alignment;
    FreeList* m_currentGroup = nullptr;
    std::vector<std::shared_ptr<FreeList>> m_groups;
};
