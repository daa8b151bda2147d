#include "engine/effects/framework/EkRenderTextureArray.h"

#include "engine/effects/framework/EkRenderSizeRounding.h"

#include <algorithm>

namespace {

bool covers(const SXraSize& size, uint32_t width, uint32_t height)
{
    return uint32_t(size.width) >= width && uint32_t(size.height) >= height;
}

bool equals(const SXraSize& size, uint32_t width, uint32_t height)
{
    return uint32_t(size.width) == width && uint32_t(size.height) == height;
}

SXraSize larger(const SXraSize& a, const SXraSize& b)
{
    return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

} // namespace

CEkRenderTextureArray::CEkRenderTextureArray(uint32_t slotCount, Allocator allocator,
                                             int32_t alignment)
    : m_slots(slotCount), m_allocator(std::move(allocator)),
      m_alignment(uint32_t(std::max(alignment, 1)))
{
}

CXraRenderBuffer* CEkRenderTextureArray::textureAt(uint32_t slot) const
{
    return slot < m_slots.size() ? m_slots[slot].Get() : nullptr;
}

void CEkRenderTextureArray::releaseAll()
{
    for (CXraRef<CXraRenderBuffer>& slot : m_slots)
        slot.Reset();
}

SXraSize CEkRenderTextureArray::commonSize() const
{
    SXraSize common;
    bool found = false;
    for (const CXraRef<CXraRenderBuffer>& slot : m_slots) {
        if (!slot)
            continue;
        if (!found) {
            common = slot->GetSize();
            found = true;
        }
        else if (slot->GetSize() != common) {
            return {};
        }
    }
    return common;
}

SXraSize CEkRenderTextureArray::roundedRequest(uint32_t width, uint32_t height) const
{
    return {int32_t(EkRoundRenderSize(width, m_alignment, {640, 1280, 1920, 3840})),
            int32_t(EkRoundRenderSize(height, m_alignment, {360, 720, 1080, 2160}))};
}

bool CEkRenderTextureArray::ensureTexture(uint32_t slot, uint32_t width, uint32_t height,
                                          int32_t mode)
{
    if (slot >= m_slots.size() || width == 0 || height == 0 || width > INT32_MAX ||
        height > INT32_MAX)
        return false;
    if (mode == SharedSize) {
        const SXraSize common = commonSize();
        if (covers(common, width, height))
            return m_slots[slot] ? true : create(slot, common);
        releaseAll();
        return create(slot, larger(roundedRequest(width, height), common));
    }
    const CXraRef<CXraRenderBuffer>& held = m_slots[slot];
    if (mode == Exact) {
        if (held && equals(held->GetSize(), width, height))
            return true;
        return create(slot, {int32_t(width), int32_t(height)});
    }
    // At least; any other mode also takes an exact fit first.
    if (held && (mode == AtLeast ? covers(held->GetSize(), width, height)
                                 : equals(held->GetSize(), width, height)))
        return true;
    const SXraSize rounded = roundedRequest(width, height);
    return create(slot, held ? larger(rounded, held->GetSize()) : rounded);
}

bool CEkRenderTextureArray::create(uint32_t slot, const SXraSize& size)
{
    CXraRef<CXraRenderBuffer> created;
    if (m_allocator)
        created = CXraRef<CXraRenderBuffer>::Adopt(
            m_allocator(slot, uint32_t(size.width), uint32_t(size.height)));
    m_slots[slot].Reset();
    if (!created || !created->IsValid())
        return false;
    m_slots[slot] = std::move(created);
    return true;
}
