#pragma once

// Internal to the 2-D transform: moving rows of a matrix into vector lanes
// and back. In the lane layout float j of the sequence in lane b sits at
// lanes[j * kEkFftLanes + b], so float pairs (2k, 2k + 1) form the complex
// value k of the kernels. Full blocks of rows go through 4 x 4 transposes in
// vector registers; a short block (fewer rows than lanes) or a row length
// that is not a multiple of the lanes takes plain loops.

#include "engine/face/tracker/EkFftKernels.h"

#include <cstring>

namespace EkFftLaneTranspose {

static_assert(kEkFftLanes == 4, "the transposes are written for 4 x 4 blocks");

inline EkFftLanes load(const float* p)
{
    EkFftLanes v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, EkFftLanes v)
{
    memcpy(p, &v, sizeof v);
}

inline void transpose(EkFftLanes& a, EkFftLanes& b, EkFftLanes& c, EkFftLanes& d)
{
    const EkFftLanes ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const EkFftLanes ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const EkFftLanes cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const EkFftLanes cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

// Floats 0 .. floats - 1 of `count` rows, `step` floats apart from `first`,
// into lanes; lanes past count are 0.
inline void rowsToLanes(const float* first, long step, int count, long floats, float* lanes)
{
    constexpr int L = kEkFftLanes;
    long j = 0;
    if (count == L) {
        for (; j + L <= floats; j += L) {
            EkFftLanes r0 = load(first + j), r1 = load(first + step + j),
                       r2 = load(first + 2 * step + j), r3 = load(first + 3 * step + j);
            transpose(r0, r1, r2, r3);
            store(lanes + j * L, r0);
            store(lanes + (j + 1) * L, r1);
            store(lanes + (j + 2) * L, r2);
            store(lanes + (j + 3) * L, r3);
        }
    }
    for (; j < floats; ++j)
        for (int b = 0; b < L; ++b)
            lanes[j * L + b] = b < count ? first[b * step + j] : 0.0f;
}

// The opposite: lanes into `count` rows. With `conjugate`, odd floats (the
// imaginary parts) change sign on the way.
inline void lanesToRows(const float* lanes, long floats, bool conjugate, float* first, long step,
                        int count)
{
    constexpr int L = kEkFftLanes;
    const float odd = conjugate ? -1.0f : 1.0f;
    long j = 0;
    if (count == L) {
        const EkFftLanes sign{1.0f, odd, 1.0f, odd};
        for (; j + L <= floats; j += L) {
            EkFftLanes r0 = load(lanes + j * L), r1 = load(lanes + (j + 1) * L),
                       r2 = load(lanes + (j + 2) * L), r3 = load(lanes + (j + 3) * L);
            transpose(r0, r1, r2, r3);
            store(first + j, r0 * sign);
            store(first + step + j, r1 * sign);
            store(first + 2 * step + j, r2 * sign);
            store(first + 3 * step + j, r3 * sign);
        }
    }
    for (; j < floats; ++j)
        for (int b = 0; b < count; ++b)
            first[b * step + j] = j % 2 == 0 ? lanes[j * L + b] : odd * lanes[j * L + b];
}

// Complex values first .. first + count - 1 of one matrix row into the lanes
// of one value, and back.
inline EkFftKernels::Cx<EkFftLanes> rowValuesToLanes(const float* values, int count)
{
    if (count == kEkFftLanes) {
        const EkFftLanes lo = load(values), hi = load(values + 4);
        return {__builtin_shufflevector(lo, hi, 0, 2, 4, 6),
                __builtin_shufflevector(lo, hi, 1, 3, 5, 7)};
    }
    EkFftKernels::Cx<EkFftLanes> value{EkFftLanes{}, EkFftLanes{}};
    for (int b = 0; b < count; ++b) {
        value.re[b] = values[2 * b];
        value.im[b] = values[2 * b + 1];
    }
    return value;
}

inline void lanesToRowValues(EkFftKernels::Cx<EkFftLanes> value, float* values, int count)
{
    if (count == kEkFftLanes) {
        store(values, __builtin_shufflevector(value.re, value.im, 0, 4, 1, 5));
        store(values + 4, __builtin_shufflevector(value.re, value.im, 2, 6, 3, 7));
        return;
    }
    for (int b = 0; b < count; ++b) {
        values[2 * b] = value.re[b];
        values[2 * b + 1] = value.im[b];
    }
}

} // namespace EkFftLaneTranspose
