/*
 * Runs shape-inference cases for the layout operators: each row pairs an op type, parameters and
 * inputs with the output shapes that must result, or with no shapes where the rule has to refuse.
 * The helpers return closures that serialise a parameter table only once they are given a builder,
 * so rows can be declared before any buffer exists. Each test keeps its rows in a local array and
 * hands them one by one to XnCheckRule, so rows share no state and their order is free. Where a
 * row names a message, the refusal has that exact wording to answer to.
 */
#include "engine/inference/runtime/XnLayoutShapeRules.h"

#include "engine/inference/runtime/XnOpType.h"
#include "tests/engine/inference/runtime/XnShapeRuleCases.h"

#include <gtest/gtest.h>

namespace {

// Inputs with this layout still list their extents as N, C, H, W: the permute row gives {1, 6, 2,
// 3} and order {0, 2, 3, 1} turns it into {1, 2, 3, 6}.
constexpr auto kPacked = CXnTensorLayout::NC4HW4;

XnParamsWriter Reshape(std::vector<int32_t> dims)
{
    // Captures by value, because the closure runs after dims, a parameter of the enclosing call,
    // is gone.
    return [=](flatbuffers::FlatBufferBuilder& b) {
        // Union() drops the table's type, so the member named here must match the table created
        // beside it. CreateVector runs as an argument, before the table is started, since
        // FlatBuffers does not allow a vector to be built inside an open table.
        return std::make_pair(xn::XnOpParams_XnReshapeParams,
                              xn::CreateXnReshapeParams(b, b.CreateVector(dims)).Union());
    };
}

// Serves both Squeeze and Unsqueeze. With present false the field gets offset 0 and stays absent,
// which is distinct from a stored empty list; the squeeze rows cover both forms and expect the
// same result, every extent of 1 removed.
XnParamsWriter Axes(std::vector<int32_t> axes, bool present = true)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(
            xn::XnOpParams_XnSqueezeParams,
            xn::CreateXnSqueezeParams(b, present ? b.CreateVector(axes) : 0).Union());
    };
}

// Permute takes its order from this table, whereas the Transpose rows pass theirs as a second
// input.
XnParamsWriter Order(std::vector<int32_t> dims)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnPermuteParams,
                              xn::CreateXnPermuteParams(b, b.CreateVector(dims)).Union());
    };
}

// A negative axis counts from the end: -2 with rank 3 is axis 1, so both of those concat rows
// expect {1, 5, 4}.
XnParamsWriter Axis(int32_t axis)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnAxisParams, xn::CreateXnAxisParams(b, axis).Union());
    };
}

// The split flag changes what points mean. Without it they are cumulative end positions, with it
// they are part sizes, or a single value that is the number of equal parts.
XnParamsWriter Slice(int32_t axis, std::vector<int32_t> points, bool split)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(
            xn::XnOpParams_XnSliceParams,
            xn::CreateXnSliceParams(b, axis, b.CreateVector(points), split).Union());
    };
}

// Only the masks come from the parameters; begin, end and strides are inputs of the op. Bit i of a
// mask applies to position i.
XnParamsWriter Strided(int32_t beginMask = 0, int32_t endMask = 0, int32_t shrinkMask = 0)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(
            xn::XnOpParams_XnStridedSliceParams,
            xn::CreateXnStridedSliceParams(b, 0, 0, beginMask, endMask, 0, 0, shrinkMask).Union());
    };
}

} // namespace

// In a reshape, 0 copies the input extent at the same position and -1 takes what is left: {0, -1}
// on {2, 3, 4} gives 2 and 24 / 2 = 12. A 0 at a position the input does not have is refused.
TEST(XnLayoutShapeRules, ReshapeSqueezeAndUnsqueeze)
{
    // For {5, -1}, 24 / 5 rounds down to 4 and 5 * 4 = 20, hence "24 -> 20". Three extents of 2^30
    // make 2^90, past 64 bits, while the inferred 2^40 fits 64 bits but not one 32-bit extent. The
    // packed-order values 1, 4, 5, 3 are N, H, W, C and come out as {1, 3, 4, 5}. Unsqueeze axes
    // are positions in the output: rank 2 plus one axis gives rank 3, so 2 is the last valid
    // position and 3 is refused.
    const XnRuleCase cases[] = {
        {"reshape 0, -1", XnOpType_Reshape, Reshape({0, -1}), {{{2, 3, 4}}}, {{2, 12}}},
        {"reshape -1, 6", XnOpType_Reshape, Reshape({-1, 6}), {{{2, 3, 4}}}, {{4, 6}}},
        {"reshape 5, -1",
         XnOpType_Reshape,
         Reshape({5, -1}),
         {{{2, 3, 4}}},
         {},
         "Reshape error: 24 -> 20!"},
        {"reshape known extents 0",
         XnOpType_Reshape,
         Reshape({0, -1}),
         {{{0, 3}}},
         {},
         "Reshape error: the known extents multiply to 0"},
        {"reshape 0 past the rank", XnOpType_Reshape, Reshape({2, 3, 0}), {{{6, 4}}}, {}},
        {"reshape extents past 64 bits",
         XnOpType_Reshape,
         Reshape({1 << 30, 1 << 30, 1 << 30}),
         {{{2, 3}}},
         {},
         "Reshape error: the extents multiply past 64 bits"},
        {"reshape inferring past 32 bits",
         XnOpType_Reshape,
         Reshape({1, -1}),
         {{{1 << 20, 1 << 20}}},
         {},
         "Reshape error: the inferred extent leaves 32 bits"},
        {"reshape without parameters",
         XnOpType_Reshape,
         nullptr,
         {{{2, 3}}},
         {},
         "no XnReshapeParams"},
        {"reshape by a shape input",
         XnOpType_Reshape,
         nullptr,
         {{{2, 3, 4}}, XnRuleValues({3, -1})},
         {{3, 8}}},
        {"packed-order shape",
         XnOpType_Reshape,
         nullptr,
         {{{1, 3, 4, 5}, kPacked}, XnRuleValues({1, 4, 5, 3}, CXnTensorLayout::NHWC)},
         {{1, 3, 4, 5}}},
        {"packed-order shape of 3 values",
         XnOpType_Reshape,
         nullptr,
         {{{1, 3, 4, 5}, kPacked}, XnRuleValues({4, 5, 3}, CXnTensorLayout::NHWC)},
         {},
         "Reshape: a packed-order shape needs 4 values, not 3"},
        {"squeeze all", XnOpType_Squeeze, Axes({}, false), {{{1, 3, 1, 5}}}, {{3, 5}}},
        {"squeeze empty list", XnOpType_Squeeze, Axes({}), {{{1, 3, 1, 5}}}, {{3, 5}}},
        {"squeeze 0", XnOpType_Squeeze, Axes({0}), {{{1, 3, 1, 5}}}, {{3, 1, 5}}},
        {"squeeze repeated",
         XnOpType_Squeeze,
         Axes({0, 0}),
         {{{1, 3, 1, 5}}},
         {},
         "Squeeze: axes repeated or outside the rank 4"},
        {"squeeze negative", XnOpType_Squeeze, Axes({-1}), {{{1, 3, 1, 5}}}, {}},
        {"squeeze past the rank", XnOpType_Squeeze, Axes({4}), {{{1, 3, 1, 5}}}, {}},
        {"squeeze without parameters",
         XnOpType_Squeeze,
         nullptr,
         {{{1, 3}}},
         {},
         "no XnSqueezeParams"},
        {"unsqueeze 0, 2", XnOpType_Unsqueeze, Axes({0, 2}), {{{3, 5}}}, {{1, 3, 1, 5}}},
        {"unsqueeze last", XnOpType_Unsqueeze, Axes({2}), {{{3, 5}}}, {{3, 5, 1}}},
        {"unsqueeze past the rank",
         XnOpType_Unsqueeze,
         Axes({3}),
         {{{3, 5}}},
         {},
         "Unsqueeze: axes repeated or outside the rank 3"},
        {"unsqueeze negative", XnOpType_Unsqueeze, Axes({-1}), {{{3, 5}}}, {}},
        {"unsqueeze repeated", XnOpType_Unsqueeze, Axes({1, 1}), {{{3, 5}}}, {}},
        {"unsqueeze past 6 dimensions", XnOpType_Unsqueeze, Axes({0, 1}), {{{1, 2, 3, 4, 5}}}, {}},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}

// Output extent i is the input extent at order[i], so {2, 0, 1} on {2, 3, 4} gives {4, 2, 3}.
TEST(XnLayoutShapeRules, TransposeAndPermute)
{
    // An order must name each dimension once, and negative entries are not counted from the end as
    // a concat axis is. The float row holds 1, 0, which would be a valid order for rank 2, so its
    // element type alone is the ground for refusal.
    const XnRuleCase cases[] = {
        {"transpose",
         XnOpType_Transpose,
         nullptr,
         {{{2, 3, 4}}, XnRuleValues({2, 0, 1})},
         {{4, 2, 3}}},
        {"transpose out of range",
         XnOpType_Transpose,
         nullptr,
         {{{2, 3, 4}}, XnRuleValues({3, 0, 1})},
         {},
         "Transpose: the permutation does not fit the rank 3"},
        {"transpose short", XnOpType_Transpose, nullptr, {{{2, 3, 4}}, XnRuleValues({1, 0})}, {}},
        {"transpose float order",
         XnOpType_Transpose,
         nullptr,
         {{{2, 3}}, {{2}, CXnTensorLayout::NCHW, {1, 0}, CXnElementType{}}},
         {}},
        {"permute",
         XnOpType_Permute,
         Order({0, 2, 3, 1}),
         {{{1, 6, 2, 3}, kPacked}},
         {{1, 2, 3, 6}}},
        {"permute out of range",
         XnOpType_Permute,
         Order({0, 4, 1, 2}),
         {{{1, 6, 2, 3}}},
         {},
         "Permute: the axis order does not fit the rank 4"},
        {"permute negative", XnOpType_Permute, Order({0, -1, 1, 2}), {{{1, 6, 2, 3}}}, {}},
        {"permute without order", XnOpType_Permute, nullptr, {{{1, 6}}}, {}, "no XnPermuteParams"},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}

// Concat adds the extents along the axis, 2 + 3 = 5, and needs the others to be equal; inputs
// without dimensions are passed over, but a list made up of nothing else is refused.
TEST(XnLayoutShapeRules, ConcatAndSlices)
{
    // Cumulative points {2, 5} on extent 8 give 2, 5 - 2 = 3 and 8 - 5 = 3, one output more than
    // there are points. Splitting 10 by count 3 gives parts of 3 and leaves one element over. In
    // {2, -1, 3} the -1 takes 10 - 2 - 3 = 5, so a second -1 has no single answer. Refused rows
    // have no shapes to count, so the last number says how many outputs the op has.
    const XnRuleCase cases[] = {
        {"concat axis 1", XnOpType_Concat, Axis(1), {{{1, 2, 4}}, {{1, 3, 4}}}, {{1, 5, 4}}},
        {"concat axis -2", XnOpType_Concat, Axis(-2), {{{1, 2, 4}}, {{1, 3, 4}}}, {{1, 5, 4}}},
        {"concat mismatch",
         XnOpType_Concat,
         Axis(1),
         {{{1, 2, 4}}, {{1, 3, 5}}},
         {},
         "Error for concat size of op op, 2 input not match output!"},
        {"concat skips scalars", XnOpType_Concat, Axis(0), {{{}}, {{2, 3}}, {{4, 3}}}, {{6, 3}}},
        {"concat of scalars", XnOpType_Concat, Axis(0), {{{}}}, {}},
        {"concat axis past the rank",
         XnOpType_Concat,
         Axis(3),
         {{{1, 2, 4}}},
         {},
         "Concat: axis outside the rank 3"},
        {"cumulative slice",
         XnOpType_Slice,
         Slice(1, {2, 5}, false),
         {{{4, 8}}},
         {{4, 2}, {4, 3}, {4, 3}}},
        {"split by count",
         XnOpType_Slice,
         Slice(0, {3}, true),
         {{{10, 2}}},
         {{3, 2}, {3, 2}, {3, 2}}},
        {"split by points",
         XnOpType_Slice,
         Slice(-1, {2, -1, 3}, true),
         {{{1, 10}}},
         {{1, 2}, {1, 5}, {1, 3}}},
        {"split with two inferred parts",
         XnOpType_Slice,
         Slice(1, {-1, -1}, true),
         {{{1, 10}}},
         {},
         "",
         2},
        {"split with more outputs than points",
         XnOpType_Slice,
         Slice(1, {2, 3}, true),
         {{{1, 10}}},
         {},
         "",
         3},
        {"split with more outputs than parts",
         XnOpType_Slice,
         Slice(1, {2}, true),
         {{{1, 10}}},
         {},
         "",
         3},
        {"cumulative slice with too many outputs",
         XnOpType_Slice,
         Slice(1, {2}, false),
         {{{1, 10}}},
         {},
         "",
         3},
        {"slice axis past the rank", XnOpType_Slice, Slice(2, {2}, false), {{{1, 10}}}, {}, "", 2},
        {"slice without parameters", XnOpType_Slice, nullptr, {{{1, 10}}}, {}, "no XnSliceParams"},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}

TEST(XnLayoutShapeRules, StridedSliceGatherAndPadding)
{
    // Fixes the data input at {10, 4}. A list shorter than the rank leaves the remaining
    // dimensions whole, which is why one-value rows keep the 4.
    auto strided = [](std::vector<int32_t> begin, std::vector<int32_t> end,
                      std::vector<int32_t> strides) {
        return std::vector<XnRuleInput>{
            {{10, 4}}, XnRuleValues(begin), XnRuleValues(end), XnRuleValues(strides)};
    };
    // Begin -3 means 10 - 3 = 7, leaving 3 rows; stride 3 visits 0, 3, 6, 9; stride -1 from 5 down
    // to 2 visits 5, 4, 3. In the masks row, begin mask 2 drops the begin of position 1 and end
    // mask 1 drops the end of position 0, giving 7 to 10 and 0 to 3. Gather puts the index shape
    // in place of the axis: {3, 2} replaces 10. Padding adds a before and after pair per
    // dimension: 4 + 1 + 1 = 6 and 4 + 2 + 2 = 8.
    const XnRuleCase cases[] = {
        {"from the end", XnOpType_StridedSlice, Strided(), strided({-3}, {10}, {1}), {{3, 4}}},
        {"stride 3", XnOpType_StridedSlice, Strided(), strided({0}, {10}, {3}), {{4, 4}}},
        {"shrink", XnOpType_StridedSlice, Strided(0, 0, 1), strided({2}, {3}, {1}), {{4}}},
        {"backwards", XnOpType_StridedSlice, Strided(), strided({5}, {2}, {-1}), {{3, 4}}},
        {"masks", XnOpType_StridedSlice, Strided(2, 1), strided({7, 1}, {0, 3}, {1, 1}), {{3, 3}}},
        {"stride 0",
         XnOpType_StridedSlice,
         Strided(),
         strided({0}, {10}, {0}),
         {},
         "StridedSlice: stride 0 at position 0"},
        {"more positions than dimensions",
         XnOpType_StridedSlice,
         Strided(),
         strided({0, 0, 0}, {1, 1, 1}, {1, 1, 1}),
         {}},
        {"five dimensions",
         XnOpType_StridedSlice,
         Strided(),
         {{{1, 1, 1, 1, 2}}, XnRuleValues({0}), XnRuleValues({1}), XnRuleValues({1})},
         {},
         "Error for StridedSliceComputer: inputDimension>=5: 5"},
        {"gather", 30, nullptr, {{{10, 4}}, {{3, 2}}}, {{3, 2, 4}}},
        {"gather v2 axis -1", 31, nullptr, {{{5, 6, 7}}, {{4}}, XnRuleValues({-1})}, {{5, 6, 4}}},
        {"gather v2 axis past the rank",
         31,
         nullptr,
         {{{5, 6, 7}}, {{4}}, XnRuleValues({3})},
         {},
         "GatherV2: axis outside the rank 3"},
        {"padding",
         XnOpType_Padding,
         nullptr,
         {{{1, 3, 4, 4}}, XnRuleValues({0, 0, 0, 0, 1, 1, 2, 2})},
         {{1, 3, 6, 8}}},
        {"padding of seven values",
         XnOpType_Padding,
         nullptr,
         {{{1, 3, 4, 4}}, XnRuleValues({0, 0, 0, 0, 1, 1, 2})},
         {},
         "Padding blob size not match output's dimension"},
        {"padding of one input",
         XnOpType_Padding,
         nullptr,
         {{{1, 3}}},
         {},
         "Padding inputs or outputs number error: 1 -> 1"},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}
