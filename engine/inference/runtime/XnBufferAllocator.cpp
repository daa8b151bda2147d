/*
 * Hands out memory as nodes of a tree: a root stands for one system block, and a split puts two
 * children in place of a free node, which they keep alive. Alloc moves a node from a free list to
 * m_used and Free moves it back. While a group is open, freed nodes go to the group's own list
 * without joining; EndGroups passes them to the main list, where the use counts are settled.
 */
#include "engine/inference/runtime/XnBufferAllocator.h"

#include "engine/inference/runtime/XnAlignedMemory.h"

CXnBufferAllocator::Node::Node(void* address, uint64_t size, std::shared_ptr<Node> parent)
    : address(address), size(size), parent(std::move(parent)), m_ownsBlock(!this->parent)
{
}

CXnBufferAllocator::Node::~Node()
{
    if (m_ownsBlock) {
        XnAlignedFree(address);
        return;
    }
    // Pieces of pieces form long chains; letting go of them one by one here
    // keeps the destruction from recursing down the whole chain.
    std::shared_ptr<Node> ancestor = std::move(parent);
    // Stops at the first ancestor that someone else still holds, or at the root, which the local
    // pointer then lets go of.
    while (ancestor && ancestor.use_count() == 1 && ancestor->parent)
        ancestor = std::move(ancestor->parent);
}

CXnBufferAllocator::CXnBufferAllocator(uint64_t alignment) : m_alignment(alignment) {}

CXnBufferAllocator::~CXnBufferAllocator()
{
    Release(true);
    m_groups.clear();
}

void* CXnBufferAllocator::Alloc(uint64_t size, bool separate)
{
    if (!separate) {
        if (m_currentGroup) {
            if (void* address = GetFromFreeList(*m_currentGroup, size, false))
                return address;
        }
        if (void* address = GetFromFreeList(m_free, size, true))
            return address;
    }
    void* address = XnAlignedAlloc(size, m_alignment);
    if (!address)
        return nullptr;
    m_total += size;
    m_used.emplace(address, std::make_shared<Node>(address, size, nullptr));
    return address;
}

void* CXnBufferAllocator::GetFromFreeList(FreeList& list, uint64_t size, bool splitAllowed)
{
    const auto entry = list.lower_bound(size);
    if (entry == list.end())
        return nullptr;
    const std::shared_ptr<Node> node = entry->second;
    // A piece freed into a group has not lowered its parent's count, so taking it from there must
    // not raise it. Only leaving the main list counts.
    if (splitAllowed && node->parent)
        ++node->parent->useCount;
    const uint64_t rounded = (size + m_alignment - 1) / m_alignment * m_alignment;
    // With alignment 64, a request of 100 from a free piece of 256 is cut into 128 handed out and
    // 128 free. A request of 250 rounds to 256 and takes the piece whole.
    if (splitAllowed && rounded < entry->first) {
        char* start = static_cast<char*>(node->address);
        m_used.emplace(node->address, std::make_shared<Node>(node->address, rounded, node));
        ++node->useCount;
        list.erase(entry);
        auto rest = std::make_shared<Node>(start + rounded, node->size - rounded, node);
        list.emplace(rest->size, std::move(rest));
    }
    else {
        m_used.emplace(node->address, node);
        list.erase(entry);
    }
    return node->address;
}

bool CXnBufferAllocator::Free(void* address)
{
    const auto used = m_used.find(address);
    if (used == m_used.end())
        return false;
    std::shared_ptr<Node> node = std::move(used->second);
    m_used.erase(used);
    if (m_currentGroup)
        ReturnMemory(*m_currentGroup, std::move(node), false);
    else
        ReturnMemory(m_free, std::move(node), true);
    return true;
}

void CXnBufferAllocator::ReturnMemory(FreeList& list, std::shared_ptr<Node> node, bool merge)
{
    const uint64_t size = node->size;
    std::shared_ptr<Node> parent = merge ? node->parent : nullptr;
    list.emplace(size, std::move(node));
    // Say a block of 256 was cut in two and both halves are out: its count is 2. The first half
    // back makes it 1 and ends here; the second makes it 0, both halves leave the list and the 256
    // go in. The joined node was itself counted in its parent when cut, so the walk goes on
    // upwards.
    while (parent) {
        if (--parent->useCount != 0)
            return;
        // Every piece cut from the parent is back: the parent stands whole again.
        for (auto it = list.begin(); it != list.end();)
            it = it->second->parent == parent ? list.erase(it) : std::next(it);
        list.emplace(parent->size, parent);
        parent = parent->parent;
    }
}

void CXnBufferAllocator::Release(bool all)
{
    if (all) {
        m_used.clear();
        m_free.clear();
        m_total = 0;
        return;
    }
    // Takes off only the free bytes, even where a piece still in use keeps the whole block from
    // going back.
    for (const auto& entry : m_free)
        m_total -= entry.first;
    m_free.clear();
}

void CXnBufferAllocator::BeginGroup()
{
    m_groups.push_back(std::make_shared<FreeList>());
    m_currentGroup = m_groups.back().get();
}

void CXnBufferAllocator::EndGroup()
{
    // The group's list stays in m_groups, but later groups start with an empty one, so its pieces
    // wait until EndGroups.
    m_currentGroup = nullptr;
}

void CXnBufferAllocator::EndGroups()
{
    for (const auto& group : m_groups) {
        for (auto& entry : *group)
            ReturnMemory(m_free, std::move(entry.second), true);
    }
    m_groups.clear();
}

std::vector<std::pair<uint64_t, void*>> CXnBufferAllocator::FreeEntries() const
{
    std::vector<std::pair<uint64_t, void*>> entries;
    entries.reserve(m_free.size());
    for (const auto& entry : m_free)
        entries.emplace_back(entry.first, entry.second->address);
    return entries;
}
