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
constexpr size_t kScalerStackRowBytes = 16384;

uint32_t scalerSampleBytes(int sampleKind)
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

// Pairs of four-byte samples of scaleRow, as long as both have a right
// neighbour in the row; returns the samples done. (b - a) * f is summed as
// 2 (b - a) * (f >> 1) + (b - a) * (f & 1), whose 16-bit factors multiply
// exactly into 32-bit lanes.
uint32_t scaleFourByteRowSse2(const uint8_t* in, uint32_t inWidth, uint8_t* out,
                              uint32_t outWidth, SAxis axis)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(32768);
    // The sample at a position and its right neighbour, as 16-bit lanes.
    auto samplePair = [&](uint32_t x) {
        const uint8_t* a = in + size_t(x >> 16) * 4;
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
    };
    auto weights = [](uint32_t x) {
        const uint32_t f = x & 65535;
        return _mm_set1_epi32(int32_t(((f & 1) << 16) | (f >> 1)));
    };
    // a: one sample's bytes as 32-bit lanes; factors: 2 (b - a), (b - a) per byte.
    auto interpolate = [&](__m128i a, __m128i factors, uint32_t x) {
        const __m128i sum = _mm_madd_epi16(factors, weights(x));
        return _mm_add_epi32(a, _mm_srai_epi32(_mm_add_epi32(sum, half), 16));
    };
    uint32_t j = 0;
    // Positions only grow: once a neighbour is missing, the rest is scalar.
    for (uint32_t x = axis.start; j + 2 <= outWidth; j += 2, x += 2 * axis.step) {
        const uint32_t y = x + axis.step;
        if ((y >> 16) + 1 >= inWidth)
            break;
        const __m128i p = samplePair(x);
        const __m128i q = samplePair(y);
        const __m128i a = _mm_unpacklo_epi64(p, q);
        const __m128i d = _mm_sub_epi16(_mm_unpackhi_epi64(p, q), a);
        const __m128i doubled = _mm_add_epi16(d, d);
        const __m128i first =
            interpolate(_mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(doubled, d), x);
        const __m128i second =
            interpolate(_mm_unpackhi_epi16(a, zero), _mm_unpackhi_epi16(doubled, d), y);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(j) * 4),
                         _mm_packus_epi16(_mm_packs_epi32(first, second), zero));
    }
    return j;
}

// One row of inWidth source samples to outWidth samples.
void scaleRow(const uint8_t* in, uint32_t inWidth, uint8_t* out, uint32_t outWidth, SAxis axis,
              uint32_t bytes)
{
    uint32_t j = bytes == 4 ? scaleFourByteRowSse2(in, inWidth, out, outWidth, axis) : 0;
    uint32_t x = axis.start + j * axis.step;
    for (; j < outWidth; ++j, x += axis.step) {
        const uint8_t* a = in + size_t(x >> 16) * bytes;
        const int32_t f = int32_t(x & 65535);
        for (uint32_t byte = 0; byte < bytes; ++byte)
            out[j * bytes + byte] =
                f == 0 ? a[byte]
                       : uint8_t(a[byte] + (((a[byte + bytes] - a[byte]) * f + 32768) >> 16));
    }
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
        if (bytes <= kScalerStackRowBytes)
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
    alignas(64) uint8_t m_stack[kScalerStackRowBytes];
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
    const uint32_t bytes = scalerSampleBytes(sampleKind);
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
        scaleRow(sourceRow(0), sourceWidth, current, destinationWidth, horizontal, bytes);
        scaleRow(sourceRow(std::min(1u, lastIndex)), sourceWidth, next, destinationWidth,
                 horizontal, bytes);
        for (uint32_t i = 0; i < destinationHeight; ++i) {
            const uint32_t y = position(i);
            while (k < (y >> 16)) {
                ++k;
                std::swap(current, next);
                scaleRow(sourceRow(std::min(k + 1, lastIndex)), sourceWidth, next,
                         destinationWidth, horizontal, bytes);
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
        scaleRow(buffer.rows(), sourceWidth, destinationRow(i), destinationWidth, horizontal,
                 bytes);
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
