/*
 * Supplies the elementwise two-operand kernels for int32 and float tensors, chosen by operator
 * kind. Each of the two public lookups builds its table on the first call and returns a function
 * pointer, or null for a kind that has no entry, so callers must test it. An entry is an instance
 * of one loop template, which handles broadcasting and applies a small stateless functor to each
 * pair of elements. Comparisons and the logical or write int32 values of 0 or 1.
 */
#include "engine/inference/ops/XnBinaryElementKernels.h"

#include "engine/inference/ops/kernels/XnIndexKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <array>
#include <climits>
#include <cmath>

namespace {

bool SameShape(const CXnTensor* a, const CXnTensor* b)
{
    if (a->dimensions != b->dimensions)
        return false;
    for (int i = 0; i < a->dimensions; ++i) {
        if (a->dim[i].extent != b->dim[i].extent)
            return false;
    }
    return true;
}

// The output must already have its shape and memory, as nothing is allocated or checked here. In
// and Out are separate types so that float comparisons can write int32.
template <typename In, typename Out, typename Op>
void Kernel(const CXnTensor* a, const CXnTensor* b, CXnTensor* output)
{
    const Op op;
    const In* x = static_cast<const In*>(a->host);
    const In* y = static_cast<const In*>(b->host);
    Out* out = static_cast<Out*>(output->host);
    const int64_t countA = a->elementSize();
    const int64_t countB = b->elementSize();
    // A one-element operand of any rank is repeated against the other. The two cases are kept
    // apart so that operand order holds for operators such as subtraction.
    if (countA == 1) {
        for (int64_t i = 0; i < countB; ++i)
            out[i] = op(x[0], y[i]);
        return;
    }
    if (countB == 1) {
        for (int64_t i = 0; i < countA; ++i)
            out[i] = op(x[i], y[0]);
        return;
    }
    // Equal shapes need no strides: one flat index serves all three tensors.
    if (SameShape(a, b)) {
        for (int64_t i = 0; i < countA; ++i)
            out[i] = op(x[i], y[i]);
        return;
    }
    int32_t extent[6], so[6], sa[6], sb[6];
    ComputeBroadcastStrides(extent, so, sa, sb, a, b, output);
    int32_t index[6] = {0, 0, 0, 0, 0, 0};
    // An extent of 0 makes the total 0, and nothing is written.
    int64_t total = 1;
    for (int k = 0; k < 6; ++k)
        total *= extent[k];
    for (int64_t n = 0; n < total; ++n) {
        int64_t offsetOut = 0, offsetA = 0, offsetB = 0;
        for (int k = 0; k < 6; ++k) {
            offsetOut += int64_t(index[k]) * so[k];
            offsetA += int64_t(index[k]) * sa[k];
            offsetB += int64_t(index[k]) * sb[k];
        }
        out[offsetOut] = op(x[offsetA], y[offsetB]);
        // Counts like an odometer with dimension 0 fastest: an index that reaches its extent
        // returns to 0 and carries into the next. With extents 2 and 3 the order is (0,0), (1,0),
        // (0,1), (1,1) and so on.
        for (int k = 0; k < 6 && ++index[k] == extent[k]; ++k)
            index[k] = 0;
    }
}

// Integer arithmetic wraps modulo 2^32; division rounds toward zero and
// gives 0 for a zero divisor and -2147483648 for -2147483648 / -1.
int32_t Wrap(int64_t value)
{
    // Going through unsigned keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and
    // leaves as -2147483648.
    return int32_t(uint32_t(uint64_t(value)));
}
int32_t TruncDiv(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    // Dividing -2147483648 by -1 overflows int32, so the negation is done in 64 bits and wrapped.
    if (b == -1)
        return Wrap(-int64_t(a));
    return a / b;
}
int32_t FloorDiv(int32_t a, int32_t b)
{
    const int32_t q = TruncDiv(a, b);
    // The tests on b come first because a % b is undefined for 0 and overflows for -2147483648 %
    // -1. For -7 and 2, q is -3 with a remainder and the signs differ, so the result is -4.
    const bool inexact = b != 0 && b != -1 && a % b != 0;
    return inexact && ((a < 0) != (b < 0)) ? q - 1 : q;
}

// clang-format off
struct IAdd { int32_t operator()(int32_t a, int32_t b) const { return Wrap(int64_t(a) + b); } };
struct ISub { int32_t operator()(int32_t a, int32_t b) const { return Wrap(int64_t(a) - b); } };
// The 64-bit product of two int32 values cannot overflow, so only Wrap reduces it.
struct IMul { int32_t operator()(int32_t a, int32_t b) const { return Wrap(int64_t(a) * b); } };
struct IDiv { int32_t operator()(int32_t a, int32_t b) const { return TruncDiv(a, b); } };
struct IFloorDiv { int32_t operator()(int32_t a, int32_t b) const { return FloorDiv(a, b); } };
// Unsigned arithmetic makes the wrap well defined: for 3 and 5, d is 2^32 - 2 and its square keeps
// 4 in the low 32 bits.
struct ISquaredDiff {
    int32_t operator()(int32_t a, int32_t b) const
    {
        const uint32_t d = uint32_t(a) - uint32_t(b);
        return int32_t(d * d);
    }
};
// The result takes the sign of the divisor: -7 and 2 give -7 - (-4 * 2) = 1. A zero divisor gives
// a back, because FloorDiv returns 0.
struct IFloorMod {
    int32_t operator()(int32_t a, int32_t b) const
    {
        return int32_t(uint32_t(a) - uint32_t(FloorDiv(a, b)) * uint32_t(b));
    }
};
// Subtracts the truncated quotient from a, so 7 and 2 give 7 - 3 = 4; a zero divisor returns a.
struct ISubQuotient {
    int32_t operator()(int32_t a, int32_t b) const { return int32_t(uint32_t(a) - uint32_t(TruncDiv(a, b))); }
};
struct ILogicalOr { int32_t operator()(int32_t a, int32_t b) const { return a != 0 || b != 0; } };

struct FAdd { float operator()(float a, float b) const { return a + b; } };
struct FSub { float operator()(float a, float b) const { return a - b; } };
struct FMul { float operator()(float a, float b) const { return a * b; } };
// No guard for zero here: under IEEE rules the quotient becomes an infinity or NaN.
struct FDiv { float operator()(float a, float b) const { return a / b; } };
struct FPow { float operator()(float a, float b) const { return std::pow(a, b); } };
struct FFloorDiv { float operator()(float a, float b) const { return std::floor(a / b); } };
struct FSquaredDiff { float operator()(float a, float b) const { const float d = a - b; return d * d; } };
// Floors like the integer version: -7 and 2 give a quotient of -4, a product of -8 and a result of
// 1. A zero divisor ends in NaN.
struct FFloorMod {
    float operator()(float a, float b) const
    {
        const float q = std::floor(a / b);
        const float product = q * b;
        return a - product;
    }
};
// The quotient is not rounded to a whole number, so 7 and 2 give 3.5 where the integer kernel
// gives 4.
struct FSubQuotient { float operator()(float a, float b) const { const float q = a / b; return a - q; } };
// Only the quotient reaches atan, so the quadrant is lost: (-1, -1) gives the same angle as (1,
// 1).
struct FAtanQuotient { float operator()(float a, float b) const { return std::atan(a / b); } };

// Shared by both types: the first operand wins ties and, for floats, NaN.
struct Min { template <typename T> T operator()(T a, T b) const { return a > b ? b : a; } };
// Comparisons with NaN are false, so Max(NaN, 1) is NaN but Max(1, NaN) is 1.
struct Max { template <typename T> T operator()(T a, T b) const { return b > a ? b : a; } };
struct Greater { template <typename T> int32_t operator()(T a, T b) const { return a > b; } };
struct GreaterEqual { template <typename T> int32_t operator()(T a, T b) const { return a >= b; } };
struct Less { template <typename T> int32_t operator()(T a, T b) const { return a < b; } };
struct LessEqual { template <typename T> int32_t operator()(T a, T b) const { return a <= b; } };
struct Equal { template <typename T> int32_t operator()(T a, T b) const { return a == b; } };
// Written as the negation of ==, so NaN compared with itself gives 1.
struct NotEqual { template <typename T> int32_t operator()(T a, T b) const { return !(a == b); } };
// clang-format on

constexpr int kKinds = 23;
using KernelTable = std::array<XnBinaryElementKernel, kKinds>;

// Fills the entries that both element types have in common; the remaining ones are set by the two
// lookups below.
template <typename T>
void AddShared(KernelTable* table)
{
    (*table)[xn::XnBinaryOpKind_Minimum] = Kernel<T, T, Min>;
    (*table)[xn::XnBinaryOpKind_Maximum] = Kernel<T, T, Max>;
    (*table)[xn::XnBinaryOpKind_Greater] = Kernel<T, int32_t, Greater>;
    (*table)[xn::XnBinaryOpKind_GreaterEqual] = Kernel<T, int32_t, GreaterEqual>;
    (*table)[xn::XnBinaryOpKind_Less] = Kernel<T, int32_t, Less>;
    (*table)[xn::XnBinaryOpKind_LessEqual] = Kernel<T, int32_t, LessEqual>;
    (*table)[xn::XnBinaryOpKind_Equal] = Kernel<T, int32_t, Equal>;
    (*table)[xn::XnBinaryOpKind_NotEqual] = Kernel<T, int32_t, NotEqual>;
}

// A kind outside the table gives null, just like a kind inside it that was left unset.
XnBinaryElementKernel Lookup(const KernelTable& table, int32_t kind)
{
    return kind >= 0 && kind < kKinds ? table[size_t(kind)] : nullptr;
}

} // namespace

// The table is a function-local static, built once even when several threads arrive together.
// Raising to a power and the arctangent are left null for integers.
XnBinaryElementKernel XnIntBinaryKernel(int32_t kind)
{
    static const KernelTable table = [] {
        // The braces null every entry, which is what marks a kind as unsupported.
        KernelTable t{};
        AddShared<int32_t>(&t);
        t[xn::XnBinaryOpKind_Add] = Kernel<int32_t, int32_t, IAdd>;
        t[xn::XnBinaryOpKind_Subtract] = Kernel<int32_t, int32_t, ISub>;
        t[xn::XnBinaryOpKind_Multiply] = Kernel<int32_t, int32_t, IMul>;
        t[xn::XnBinaryOpKind_Divide] = Kernel<int32_t, int32_t, IDiv>;
        t[xn::XnBinaryOpKind_FloorDivide] = Kernel<int32_t, int32_t, IFloorDiv>;
        t[xn::XnBinaryOpKind_SquaredDifference] = Kernel<int32_t, int32_t, ISquaredDiff>;
        t[xn::XnBinaryOpKind_FloorModulo] = Kernel<int32_t, int32_t, IFloorMod>;
        t[xn::XnBinaryOpKind_SubtractQuotient] = Kernel<int32_t, int32_t, ISubQuotient>;
        t[xn::XnBinaryOpKind_LogicalOr] = Kernel<int32_t, int32_t, ILogicalOr>;
        return t;
    }();
    return Lookup(table, kind);
}

// Works like the integer lookup, but has the power and arctangent kernels and leaves the logical
// or null.
XnBinaryElementKernel XnFloatBinaryKernel(int32_t kind)
{
    static const KernelTable table = [] {
        KernelTable t{};
        AddShared<float>(&t);
        t[xn::XnBinaryOpKind_Add] = Kernel<float, float, FAdd>;
        t[xn::XnBinaryOpKind_Subtract] = Kernel<float, float, FSub>;
        t[xn::XnBinaryOpKind_Multiply] = Kernel<float, float, FMul>;
        t[xn::XnBinaryOpKind_RaiseToPower] = Kernel<float, float, FPow>;
        t[xn::XnBinaryOpKind_Divide] = Kernel<float, float, FDiv>;
        t[xn::XnBinaryOpKind_FloorDivide] = Kernel<float, float, FFloorDiv>;
        t[xn::XnBinaryOpKind_SquaredDifference] = Kernel<float, float, FSquaredDiff>;
        t[xn::XnBinaryOpKind_FloorModulo] = Kernel<float, float, FFloorMod>;
        t[xn::XnBinaryOpKind_SubtractQuotient] = Kernel<float, float, FSubQuotient>;
        t[xn::XnBinaryOpKind_ArcTangentQuotient] = Kernel<float, float, FAtanQuotient>;
        return t;
    }();
    return Lookup(table, kind);
}
