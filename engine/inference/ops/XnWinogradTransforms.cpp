/*
 * Applies the Winograd input and output transforms to four lanes at once, with the matrix
 * coefficients known at compile time. The two lookup functions return an instantiation for a
 * supported size; it loads alpha vectors into a local array and then writes one combined vector
 * per matrix row. Input coefficients come from the tables and output coefficients are computed
 * from the point list, so both must follow the same point order.
 */
#include "engine/inference/ops/XnWinogradTransforms.h"

#include <cstddef>
#include <utility>

namespace {

// Each row but the last is a scaled Lagrange polynomial, lowest degree first. Row 1 of kBt4 is x +
// x^2 = x(x + 1), which vanishes at the other points 0 and -1.
constexpr float kBt4[4][4] = {{1, 0, -1, 0}, {0, 1, 1, 0}, {0, -1, 1, 0}, {0, -1, 0, 1}};
constexpr float kBt6[6][6] = {
    {4, 0, -5, 0, 1, 0},  {0, -4, -4, 1, 1, 0}, {0, 4, -4, -1, 1, 0},
    {0, -2, -1, 2, 1, 0}, {0, 2, -1, -2, 1, 0}, {0, 4, 0, -5, 0, 1},
};
constexpr float kBt8[8][8] = {
    {36, 0, -49, 0, 14, 0, -1, 0}, {0, 36, 36, -13, -13, 1, 1, 0}, {0, -36, 36, 13, -13, -1, 1, 0},
    {0, 18, 9, -20, -10, 2, 1, 0}, {0, -18, 9, 20, -10, -2, 1, 0}, {0, 12, 4, -15, -5, 3, 1, 0},
    {0, -12, 4, 15, -5, -3, 1, 0}, {0, -36, 0, 49, 0, -14, 0, 1},
};

// The finite points 0, 1, -1, 2, -2, 3, -3.
constexpr float Point(int i)
{
    // Index 3 gives (3 + 1) / 2 = 2 and index 4 gives -(4 / 2) = -2, the order the generator uses
    // with scale 1.
    return i == 0 ? 0.0f : float(i % 2 == 1 ? (i + 1) / 2 : -(i / 2));
}

constexpr float Power(float base, int exponent)
{
    // Exponent 0 skips the loop and yields 1 even for base 0, so point 0 contributes to row 0.
    float result = 1.0f;
    for (int e = 0; e < exponent; ++e)
        result *= base;
    return result;
}

// Row q of At for (alpha, unit), entry i.
template <int kAlpha, int kUnit>
constexpr float AtEntry(int q, int i)
{
    // The point at infinity is the last input and reaches only the last output row. For alpha 6
    // and unit 4, row 3 is {0, 1, -1, 8, -8, 1}.
    if (i == kAlpha - 1)
        return q == kUnit - 1 ? 1.0f : 0.0f;
    return Power(Point(i), q);
}

// out = sum over i of coefficient(i) * v[i], zero coefficients skipped at
// compile time.
template <typename Coefficient, std::size_t... kIndex>
inline void Combine(float* out, const float (*v)[4], Coefficient coefficient,
                    std::index_sequence<kIndex...>)
{
    // The index is passed as an integral_constant, so the coefficient can be worked out from its
    // type alone. A skipped term is never multiplied, so a NaN or infinity in that input does not
    // reach the sum.
    for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        ((coefficient(std::integral_constant<std::size_t, kIndex>{}) != 0.0f
              ? void(sum +=
                     coefficient(std::integral_constant<std::size_t, kIndex>{}) * v[kIndex][c])
              : void()),
         ...);
        out[c] = sum;
    }
}

template <int kAlpha>
inline void Load(float (*v)[4], const float* src, int64_t srcStep)
{
    for (int i = 0; i < kAlpha; ++i) {
        for (int c = 0; c < 4; ++c)
            v[i][c] = src[i * srcStep + c];
    }
}

template <int kAlpha, const float (&kTable)[kAlpha][kAlpha], std::size_t... kRow>
void SourceRows(const float (*v)[4], float* dst, int64_t dstStep, std::index_sequence<kRow...>)
{
    (Combine(
         dst + int64_t(kRow) * dstStep, v,
         [](auto i) constexpr { return kTable[kRow][decltype(i)::value]; },
         std::make_index_sequence<kAlpha>{}),
     ...);
}

template <int kAlpha, const float (&kTable)[kAlpha][kAlpha]>
void SourceTransform(const float* src, float* dst, int64_t srcStep, int64_t dstStep)
{
    // All inputs are copied before the first row is stored, so dst may overlap src.
    float v[kAlpha][4];
    Load<kAlpha>(v, src, srcStep);
    SourceRows<kAlpha, kTable>(v, dst, dstStep, std::make_index_sequence<kAlpha>{});
}

template <int kAlpha, int kUnit, std::size_t... kRow>
void DestRows(const float (*v)[4], float* dst, int64_t dstStep, std::index_sequence<kRow...>)
{
    (Combine(
         dst + int64_t(kRow) * dstStep, v,
         [](auto i) constexpr { return AtEntry<kAlpha, kUnit>(int(kRow), decltype(i)::value); },
         std::make_index_sequence<kAlpha>{}),
     ...);
}

template <int kAlpha, int kUnit>
void DestTransform(const float* src, float* dst, int64_t srcStep, int64_t dstStep)
{
    // Reads kAlpha vectors but writes only kUnit, one for each output position of the tile.
    float v[kAlpha][4];
    Load<kAlpha>(v, src, srcStep);
    DestRows<kAlpha, kUnit>(v, dst, dstStep, std::make_index_sequence<kUnit>{});
}

} // namespace

XnWinogradTransform XnWinogradSourceTransform(int32_t alpha)
{
    switch (alpha) {
    case 4:
        return SourceTransform<4, kBt4>;
    case 6:
        return SourceTransform<6, kBt6>;
    case 8:
        return SourceTransform<8, kBt8>;
    default:
        return nullptr;
    }
}

XnWinogradTransform XnWinogradDestTransform(int32_t alpha, int32_t unit)
{
    static constexpr XnWinogradTransform kFour[] = {DestTransform<4, 2>, DestTransform<4, 3>};
    static constexpr XnWinogradTransform kSix[] = {DestTransform<6, 2>, DestTransform<6, 3>,
                                                   DestTransform<6, 4>, DestTransform<6, 5>};
    static constexpr XnWinogradTransform kEight[] = {DestTransform<8, 2>, DestTransform<8, 3>,
                                                     DestTransform<8, 4>, DestTransform<8, 5>,
                                                     DestTransform<8, 6>, DestTransform<8, 7>};
    // Must come before the lookups, which index by unit - 2. Each later test caps unit at alpha -
    // 1, the last entry of its table: alpha 8 with unit 6 picks kEight[4].
    if (unit < 2)
        return nullptr;
    if (alpha == 4 && unit <= 3)
        return kFour[unit - 2];
    if (alpha == 6 && unit <= 5)
        return kSix[unit - 2];
    if (alpha == 8 && unit <= 7)
        return kEight[unit - 2];
    return nullptr;
}
