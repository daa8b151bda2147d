#include "engine/face/tracker/EkModelScrambler.h"

#include <array>

namespace {

constexpr uint64_t BlockSize = 20;

// Byte positions inverted in a block, chosen by the block's index modulo the
// pattern count. The package writer (tools/build/ek_face_package_writer.py)
// holds the same table: change both or neither.
struct SPattern {
    uint8_t count;
    std::array<uint8_t, 6> positions;
};
constexpr std::array<SPattern, 4> Patterns{{
    {5, {0, 3, 7, 12, 18, 0}},
    {4, {1, 5, 9, 14, 0, 0}},
    {5, {2, 6, 11, 15, 19, 0}},
    {6, {4, 8, 10, 13, 16, 17}},
}};

} // namespace

void EkUnscrambleModelBytes(uint8_t* bytes, uint64_t length)
{
    if (bytes == nullptr || length <= EkModelScrambleTailReserve)
        return;
    const uint64_t end = length - EkModelScrambleTailReserve;
    // A block starting before the reserve ends at most 20 bytes later, still
    // inside the buffer because the reserve is longer than a block.
    static_assert(EkModelScrambleTailReserve >= BlockSize, "blocks must end inside the buffer");
    uint64_t block = 0;
    for (uint64_t start = 0; start < end; start += BlockSize, ++block) {
        const SPattern& pattern = Patterns[block % Patterns.size()];
        for (uint8_t i = 0; i < pattern.count; ++i)
            bytes[start + pattern.positions[i]] ^= 0xFF;
    }
}
