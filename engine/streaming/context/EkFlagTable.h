#pragma once

#include <cstdint>
#include <utility>

// Translates flags bit by bit through a table of (from, to) pairs; bits the
// table does not name are dropped.
template <size_t N>
uint32_t EkTranslateFlags(uint32_t flags, const std::pair<uint32_t, uint32_t> (&table)[N])
{
    uint32_t translated = 0;
    for (const auto& entry : table) {
        if (flags & entry.first)
            translated |= entry.second;
    }
    return translated;
}
