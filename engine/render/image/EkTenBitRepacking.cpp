/*
 * Moves ten-bit samples between a packed 4:2:2 layout, split layouts and biased low-bit values.
 * The three unpacking functions only pick a shift, a chroma layout and a chroma row rate for one
 * shared loop, which reads luma and chroma from the same packed row. The P010 conversion has its
 * own loop, since its input is already split into planes. Sizes are not checked, so the
 * destination must have room for chroma columns and rows rounded up.
 */
#include "engine/render/image/EkTenBitRepacking.h"

#include "engine/render/image/EkImageRows.h"

namespace {

constexpr uint16_t kBias = 1024;

uint16_t* samples(const SEkImagePlanes* layout, int plane, uint32_t y)
{
    return reinterpret_cast<uint16_t*>(EkcImageRow(layout, plane, y));
}

enum class EChroma { Interleaved, Planar };

// Every sample becomes uint16(s - bias) << shift; chroma is taken from every
// row or from the even rows only.
void repack(const SEkImagePlanes* source, const SEkImagePlanes* destination, uint32_t width,
            uint32_t height, bool biased, int shift, EChroma chroma, bool chromaEveryRow)
{
    const uint16_t bias = biased ? kBias : 0;
    // The inner cast brings the difference back to 16 bits before the shift: a biased 1536 becomes
    // 512, which a shift of 6 stores as 32768.
    auto convert = [&](uint16_t s) { return uint16_t(uint16_t(s - bias) << shift); };
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t* in = samples(source, 0, y);
        uint16_t* luma = samples(destination, 0, y);
        // Luma is every second sample of the packed row: x = 3 reads index 4 + 2 = 6.
        for (uint32_t x = 0; x < width; ++x)
            luma[x] = convert(in[(x >> 1) * 4 + (x & 1) * 2]);
        if (!chromaEveryRow && (y & 1))
            continue;
        const uint32_t chromaRow = chromaEveryRow ? y : y >> 1;
        // An odd width still reads a whole last group of four samples, so a source row of width 5
        // must hold 3 groups.
        for (uint32_t pair = 0; pair < (width + 1) / 2; ++pair) {
            const uint16_t u = convert(in[pair * 4 + 1]), v = convert(in[pair * 4 + 3]);
            if (chroma == EChroma::Interleaved) {
                uint16_t* uv = samples(destination, 1, chromaRow);
                uv[2 * pair] = u;
                uv[2 * pair + 1] = v;
            }
            else {
                samples(destination, 1, chromaRow)[pair] = u;
                samples(destination, 2, chromaRow)[pair] = v;
            }
        }
    }
}

} // namespace

void EkcYuyv16ToP010(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                     uint32_t width, uint32_t height, bool biased)
{
    repack(source, destination, width, height, biased, 6, EChroma::Interleaved, false);
}

void EkcYuyv16ToYuv422P10(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                          uint32_t width, uint32_t height, bool biased)
{
    repack(source, destination, width, height, biased, 0, EChroma::Planar, true);
}

void EkcYuyv16ToYuv420P10(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                          uint32_t width, uint32_t height, bool biased)
{
    repack(source, destination, width, height, biased, 0, EChroma::Planar, false);
}

void EkcP010ToBiasedSamples(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                            uint32_t width, uint32_t height, uint16_t bias)
{
    // Interleaved chroma takes an even number of samples: width 5 gives 6, three U and V pairs.
    const uint32_t planeSamples[2] = {width, (width + 1) & ~1u};
    const uint32_t planeRows[2] = {height, (height + 1) / 2};
    for (int plane = 0; plane < 2; ++plane)
        for (uint32_t y = 0; y < planeRows[plane]; ++y) {
            const uint16_t* in = samples(source, plane, y);
            uint16_t* out = samples(destination, plane, y);
            // P010 holds its value in the top ten bits, so 32768 becomes 512 before the bias is
            // added.
            for (uint32_t x = 0; x < planeSamples[plane]; ++x)
                out[x] = uint16_t((in[x] >> 6) + bias);
        }
}
