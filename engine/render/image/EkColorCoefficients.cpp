#include "engine/render/image/EkColorCoefficients.h"

#include <algorithm>

namespace {

// Real coefficients, in the record's order: Y (R, G, B), U (R, G, B) and
// V (R, G, B) as magnitudes; then a correction in units of the rounded
// weights.
struct SRgbToYuvSet {
    float weights[9];
    int corrections[9];
};

// The BT.709 sets are the GPU copier's matrix. Rounded alone, their weights
// would turn white into Y 254 (full range) or U 127 (limited range); one unit
// more on the B luma weight, and one less on the G to U weight, give white
// the same Y, U and V as the other sets of its range.
const SRgbToYuvSet kRgbToYuvFull[] = {
    {{0.2126f, 0.7152f, 0.0722f, 0.11412f, 0.38392f, 0.49804f, 0.49804f, 0.45237f, 0.04567f},
     {0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {{0.299f, 0.587f, 0.114f, 0.16807f, 0.32997f, 0.49804f, 0.49804f, 0.41705f, 0.08099f}, {}},
    {{0.2627f, 0.678f, 0.0593f, 0.12176f, 0.31424f, 0.436f, 0.615f, 0.56554f, 0.04946f}, {}},
};
const SRgbToYuvSet kRgbToYuvLimited[] = {
    {{0.18259f, 0.61423f, 0.06201f, 0.10064f, 0.33857f, 0.43922f, 0.43922f, 0.39894f, 0.04027f},
     {0, 0, 0, 0, -1, 0, 0, 0, 0}},
    {{0.25679f, 0.50413f, 0.09791f, 0.14822f, 0.29099f, 0.43922f, 0.43922f, 0.36779f, 0.07143f},
     {}},
    {{0.22561f, 0.58228f, 0.05093f, 0.12266f, 0.31656f, 0.43922f, 0.43922f, 0.40389f, 0.03532f},
     {}},
};

// Luma scale; V to R, U to G, V to G, U to B.
struct SYuvToRgbSet {
    float weights[5];
};

const SYuvToRgbSet kYuvToRgbFull[] = {
    {{1.0f, 1.581f, 0.18806f, 0.46997f, 1.86291f}},
    {{1.0f, 1.40752f, 0.34549f, 0.71695f, 1.77898f}},
    {{1.0f, 1.199f, 0.189f, 0.464f, 2.158f}},
};
const SYuvToRgbSet kYuvToRgbLimited[] = {
    {{1.16438f, 1.79274f, 0.21325f, 0.53291f, 2.1124f}},
    {{1.16438f, 1.59603f, 0.39176f, 0.81297f, 2.01723f}},
    {{1.16438f, 1.67867f, 0.18733f, 0.65042f, 2.14177f}},
};

int setIndex(int matrix)
{
    return matrix == EkMatrixBt709 || matrix == EkMatrixBt2020 ? matrix : EkMatrixBt601;
}

template <typename Lane, size_t N>
void fill(Lane (&lanes)[N], int value)
{
    std::fill(lanes, lanes + N, Lane(value));
}

int fixedPoint(float real, float one)
{
    return int(real * one + 0.5f);
}

} // namespace

void EkcRgbToYuvCoefficients(int matrix, int fullRange, SEkRgbToYuvCoefficients* record)
{
    const bool full = fullRange == 1;
    const SRgbToYuvSet& set = (full ? kRgbToYuvFull : kRgbToYuvLimited)[setIndex(matrix)];
    fill(record->lumaOffset, full ? 0 : 16);
    fill(record->chromaOffset, 128);
    uint16_t(*fields[9])[8] = {&record->yr, &record->yg, &record->yb, &record->ur, &record->ug,
                               &record->ub, &record->vr, &record->vg, &record->vb};
    for (int i = 0; i < 9; ++i)
        fill(*fields[i], (fixedPoint(set.weights[i], 256.0f) + set.corrections[i]) & 0xFF);
}

void EkcYuvToRgbCoefficients(int matrix, int fullRange, SEkYuvToRgbCoefficients* record)
{
    const bool full = fullRange == 1;
    const SYuvToRgbSet& set = (full ? kYuvToRgbFull : kYuvToRgbLimited)[setIndex(matrix)];
    fill(record->lumaOffset, full ? 0 : 16);
    fill(record->chromaOffset, 128);
    int16_t(*fields[5])[8] = {&record->lumaScale, &record->vToR, &record->uToG, &record->vToG,
                              &record->uToB};
    for (int i = 0; i < 5; ++i)
        fill(*fields[i], fixedPoint(set.weights[i], 8192.0f));
}
