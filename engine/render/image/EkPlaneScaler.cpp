#include "engine/render/image/EkPlaneScaler.h"

#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkScratchBuffer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Row buffers up to this size stay on the stack: the parallel runner's
// threads have 128 KiB of stack in all.
constexpr size_t kStackRowBytes = 16384;

uint32_t sampleBytes(int sampleKind)
{
    return sampleKind == EkcSample4Bytes ? 4 : sampleKind == EkcSample2Bytes ? 2 : 1;
}

// Start and step of the positions of one axis, 16.16 fixed point.
struct SAxis {
    uint32_t start;
    uint32_t step;
};

SAxis axisOf(uint32_t from, uint32_t to)
{
    if (from < to) {
        // The last position lies just below the last source index, so its
        // right neighbour exists; a single sample is repeated.
        if (from == 1)
            return {0, 0};
        return {0, uint32_t(((uint64_t(from) << 16) - 65537) / (to - 1))};
    }
    const uint32_t step = uint32_t((uint64_t(from) << 16) / to);
    // Sample centres aligned.
    return {step / 2 - 32768, step};
}

// One row of width source samples to outWidth samples of Bytes bytes each;
// the sample size is a template argument so that the byte loop unrolls.
template <uint32_t Bytes>
void scaleRowOf(const uint8_t* in, uint8_t* out, uint32_t outWidth, SAxis axis)
{
    uint32_t x = axis.start;
    for (uint32_t j = 0; j < outWidth; ++j, x += axis.step) {
        const uint8_t* a = in + size_t(x >> 16) * Bytes;
        const int32_t f = int32_t(x & 65535);
        // f == 0 never reads the right neighbour: at a row's last sample
        // (equal widths, a one-sample row) there is none.
        for (uint32_t byte = 0; byte < Bytes; ++byte)
            out[j * Bytes + byte] =
                f == 0 ? a[byte]
                       : uint8_t(a[byte] + (((a[byte + Bytes] - a[byte]) * f + 32768) >> 16));
    }
}

void scaleRow(const uint8_t* in, uint8_t* out, uint32_t outWidth, SAxis axis, uint32_t bytes)
{
    if (bytes == 4)
        scaleRowOf<4>(in, out, outWidth, axis);
    else if (bytes == 2)
        scaleRowOf<2>(in, out, outWidth, axis);
    else
        scaleRowOf<1>(in, out, outWidth, axis);
}

// Groups of 16 bytes of EkcBlendRows; returns the bytes done. The weighted
// sum stays below 2^16 (255 * 256 + 128), so 16-bit lanes hold it exactly.
uint32_t blendRowsSse2(const uint8_t* row, const uint8_t* next, uint32_t byteCount,
                       uint32_t weight, uint8_t* destination)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i nextWeight = _mm_set1_epi16(int16_t(weight));
    const __m128i rowWeight = _mm_set1_epi16(int16_t(256 - weight));
    const __m128i half = _mm_set1_epi16(128);
    auto blend = [&](__m128i a, __m128i b) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(b, nextWeight),
                                          _mm_mullo_epi16(a, rowWeight));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    uint32_t i = 0;
    for (; i + 16 <= byteCount; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i));
        const __m128i low = blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                         _mm_packus_epi16(low, high));
    }
    return i;
}

// Row buffers of a plane scale: on the stack when small, else from the
// state's row scratch or, without a state, from the heap.
class CRowBuffers {
public:
    CRowBuffers(SEkImageConverter* state, size_t bytes)
    {
        if (bytes <= kStackRowBytes)
            m_rows = m_stack;
        else if (state)
            m_rows = EkcEnsureScratchBuffer(&state->rowScratch, &state->rowScratchSize, bytes)
                         ? state->rowScratch
                         : nullptr;
        else
            m_rows = (m_heap = std::make_unique<uint8_t[]>(bytes)).get();
    }
    uint8_t* rows() const { return m_rows; }

private:
    alignas(64) uint8_t m_stack[kStackRowBytes];
    std::unique_ptr<uint8_t[]> m_heap;
    uint8_t* m_rows = nullptr;
};

size_t roundTo64(size_t bytes)
{
    return (bytes + 63) & ~size_t(63);
}

bool scalePlane(SEkImageConverter* state, const uint8_t* source, int32_t sourceLineSize,
                uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* destination,
                int32_t destinationLineSize, uint32_t destinationWidth, uint32_t destinationHeight,
                int sampleKind)
{
    if (sampleKind < EkcSample4Bytes || sampleKind > EkcSample1Byte || sourceWidth == 0 ||
        sourceHeight == 0 || destinationWidth == 0 || destinationHeight == 0)
        return true;
    if (sourceWidth == destinationWidth && sourceHeight == destinationHeight) {
        EkcCopyPlane(source, sourceLineSize, destination, destinationLineSize, sourceWidth,
                     sourceHeight, sampleKind);
        return true;
    }
    const uint32_t bytes = sampleBytes(sampleKind);
    const SAxis horizontal = axisOf(sourceWidth, destinationWidth);
    const SAxis vertical = axisOf(sourceHeight, destinationHeight);
    const uint32_t lastRow = (sourceHeight - 1) << 16;
    auto sourceRow = [&](uint32_t k) { return source + ptrdiff_t(k) * sourceLineSize; };
    auto destinationRow = [&](uint32_t i) {
        return destination + ptrdiff_t(i) * destinationLineSize;
    };
    auto position = [&](uint32_t i) {
        return std::min(vertical.start + i * vertical.step, lastRow);
    };

    if (sourceHeight < destinationHeight) {
        // Each source row is scaled horizontally once, into one of two
        // buffers that hold rows k and k + 1.
        const size_t rowBytes = roundTo64(size_t(destinationWidth) * bytes);
        CRowBuffers buffers(state, 2 * rowBytes);
        if (!buffers.rows())
            return false;
        uint8_t* current = buffers.rows();
        uint8_t* next = current + rowBytes;
        const uint32_t lastIndex = sourceHeight - 1;
        uint32_t k = 0;
        scaleRow(sourceRow(0), current, destinationWidth, horizontal, bytes);
        scaleRow(sourceRow(std::min(1u, lastIndex)), next, destinationWidth, horizontal, bytes);
        for (uint32_t i = 0; i < destinationHeight; ++i) {
            const uint32_t y = position(i);
            while (k < (y >> 16)) {
                ++k;
                std::swap(current, next);
                scaleRow(sourceRow(std::min(k + 1, lastIndex)), next, destinationWidth, horizontal,
                         bytes);
            }
            EkcBlendRows(current, next - current, destinationWidth * bytes, (y >> 8) & 255,
                         destinationRow(i));
        }
        return true;
    }
    // Rows blended first at source width, then scaled horizontally.
    CRowBuffers buffer(state, size_t(sourceWidth) * bytes);
    if (!buffer.rows())
        return false;
    for (uint32_t i = 0; i < destinationHeight; ++i) {
        const uint32_t y = position(i);
        EkcBlendRows(sourceRow(y >> 16), sourceLineSize, sourceWidth * bytes, (y >> 8) & 255,
                     buffer.rows());
        scaleRow(buffer.rows(), destinationRow(i), destinationWidth, horizontal, bytes);
    }
    return true;
}

} // namespace

void EkcBlendRows(const uint8_t* row, ptrdiff_t nextRowDistance, uint32_t byteCount,
                  uint32_t weight, uint8_t* destination)
{
    if (weight == 0) {
        std::memmove(destination, row, byteCount);
        return;
    }
    const uint8_t* next = row + nextRowDistance;
    for (uint32_t i = blendRowsSse2(row, next, byteCount, weight, destination); i < byteCount; ++i)
        destination[i] = uint8_t((next[i] * weight + row[i] * (256 - weight) + 128) >> 8);
}

void EkcScalePlane(const uint8_t* source, int32_t sourceLineSize, uint32_t sourceWidth,
                   uint32_t sourceHeight, uint8_t* destination, int32_t destinationLineSize,
                   uint32_t destinationWidth, uint32_t destinationHeight, int sampleKind)
{
    scalePlane(nullptr, source, sourceLineSize, sourceWidth, sourceHeight, destination,
               destinationLineSize, destinationWidth, destinationHeight, sampleKind);
}

bool EkcScalePlaneWithState(SEkImageConverter* state, const uint8_t* source, int32_t sourceLineSize,
                            uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* destination,
                            int32_t destinationLineSize, uint32_t destinationWidth,
                            uint32_t destinationHeight, int sampleKind)
{
    return scalePlane(state, source, sourceLineSize, sourceWidth, sourceHeight, destination,
                      destinationLineSize, destinationWidth, destinationHeight, sampleKind);
}
