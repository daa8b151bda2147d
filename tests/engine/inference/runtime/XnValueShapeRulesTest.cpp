/*
 * Runs tables of operator cases through the shape rules and compares output shapes, element types
 * and messages. A row joins an operator type, a parameter writer, the input shapes and the
 * expected outcome, and XnCheckRule takes the rows one at a time. The helpers build nothing
 * themselves: they return closures that write a parameter table once they are given a
 * FlatBufferBuilder, and hand back its union tag with its offset. A nullptr writer stands for an
 * operator without parameters, which is an error for some operators and normal for others.
 */
#include "engine/inference/runtime/XnValueShapeRules.h"

#include "engine/inference/runtime/XnOpType.h"
#include "tests/engine/inference/runtime/XnShapeRuleCases.h"

#include <gtest/gtest.h>

namespace {

constexpr auto kValuePacked = CXnTensorLayout::NC4HW4;
constexpr int kInt = CXnElementType::Int;
constexpr int kFloat = CXnElementType::Float;

// With values set to 0 the expected type is int; the row that sets it to 1 expects float and, for
// top 1, two channels instead of one. The numbers are captured by copy, because the closure runs
// after this call has returned.
XnParamsWriter ArgMax(int32_t values, int32_t top, int32_t axis)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnArgMaxParams,
                              xn::CreateXnArgMaxParams(b, values, top, axis).Union());
    };
}

XnParamsWriter Cast(int32_t dataType)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnCastParams,
                              xn::CreateXnCastParams(b, 0, dataType).Union());
    };
}

// withDims false passes offset 0, which FlatBuffers takes as an absent field, and that is not the
// same as a vector of length zero. The vector is created while the arguments are evaluated, before
// the table is started, since FlatBuffers does not allow a vector to be built inside an open
// table.
XnParamsWriter Content(std::vector<int32_t> dims, bool withDims = true)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnTensorContent,
                              xn::CreateXnTensorContent(b, withDims ? b.CreateVector(dims) : 0,
                                                        xn::XnDataFormat_NHWC, 3)
                                  .Union());
    };
}

XnParamsWriter Binary(xn::XnBinaryOpKind kind)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnBinaryOpParams,
                              xn::CreateXnBinaryOpParams(b, kind).Union());
    };
}

// The flags swap the last two dimensions of the first and second operand. With ta set, {3, 2}
// counts as {2, 3}, so multiplying by {3, 4} gives {2, 4}.
XnParamsWriter MatMul(bool ta, bool tb)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnMatMulParams,
                              xn::CreateXnMatMulParams(b, 0, ta, tb).Union());
    };
}

// Absent axes and an empty axes list mean different things. Without the field the axes come from
// input 1, or the whole tensor is reduced if there is no such input; an empty list reduces nothing
// and leaves {2, 3, 4} as it was.
XnParamsWriter Reduction(std::vector<int32_t> axes, bool keep, bool withAxes = true)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnReductionParams,
                              xn::CreateXnReductionParams(b, xn::XnReductionOperation_Sum,
                                                          withAxes ? b.CreateVector(axes) : 0, 0,
                                                          keep)
                                  .Union());
    };
}

} // namespace

TEST(XnValueShapeRules, ArgMaxCastAndConst)
{
    // An expected `{}` goes with a rule that fails, while `{{}}` is one output without dimensions.
    // A message does not imply failure: the cast to type 0 expects both a message and the shape
    // {2, 3}. For rank 2, axis -1 counts from the end and means 1, while 2 and -3 are out of
    // range. Both packed rows pass axis 0, yet the first dimension stays: the channels shrink when
    // width and height are 1, otherwise the last dimension becomes top, so 5 turns into 3.
    const XnRuleCase cases[] = {
        {"argmax axis 1", XnOpType_ArgMax, ArgMax(0, 1, 1), {{{1, 10}}}, {{1}}, "", 1, kInt},
        {"argmax axis -1", XnOpType_ArgMin, ArgMax(0, 1, -1), {{{1, 10}}}, {{1}}, "", 1, kInt},
        {"argmax axis past the rank",
         XnOpType_ArgMax,
         ArgMax(0, 1, 2),
         {{{1, 10}}},
         {},
         "ArgMax: axis 2 outside the rank 2"},
        {"argmax axis below the rank", XnOpType_ArgMax, ArgMax(0, 1, -3), {{{1, 10}}}, {}},
        {"packed argmax with values",
         XnOpType_ArgMax,
         ArgMax(1, 1, 0),
         {{{1, 16, 1, 1}, kValuePacked}},
         {{1, 2, 1, 1}},
         "",
         1,
         kFloat},
        {"packed argmax along width",
         XnOpType_ArgMax,
         ArgMax(0, 3, 0),
         {{{1, 16, 4, 5}, kValuePacked}},
         {{1, 16, 4, 3}}},
        {"argmax without parameters",
         XnOpType_ArgMax,
         nullptr,
         {{{1, 10}}},
         {},
         "no XnArgMaxParams"},
        {"cast to int32", XnOpType_Cast, Cast(3), {{{2, 3}}}, {{2, 3}}, "", 1, kInt},
        {"cast to type 0",
         XnOpType_Cast,
         Cast(0),
         {{{2, 3}}},
         {{2, 3}},
         "Unsupported data type!",
         1,
         kFloat},
        {"cast without parameters", XnOpType_Cast, nullptr, {{{2, 3}}}, {}, "no XnCastParams"},
        {"float to int8", XnOpType_FloatToInt8, nullptr, {{{2, 3}}}, {{2, 3}}, "", 1, kInt},
        {"const", XnOpType_Const, Content({2, 5}), {}, {{2, 5}}, "", 1, kInt},
        {"const scalar", XnOpType_Const, Content({}, false), {}, {{}}},
        {"const without content", XnOpType_Const, nullptr, {}, {}, "no XnTensorContent"},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}

TEST(XnValueShapeRules, BinaryAndMatMul)
{
    // Has the same shape as the float operand it is paired with, so the element type is the one
    // thing that can make the rule fail.
    const XnRuleInput int32Input{{2, 3, 4}, CXnTensorLayout::NCHW, {}, kXnInt32};
    // Shapes are matched from the last dimension backwards, and a missing or 1-sized dimension
    // stretches. {3, 1} against {2, 3, 4} gives 4, 3 and 2; {2, 3, 4} against {2, 4} agrees on 4,
    // then stops at 3 against 2, the pair the message names. A comparison such as Greater yields
    // int where Add on the same shapes yields float. MatMul applies this matching to the batch
    // dimensions alone, and its inner sizes have to be equal.
    const XnRuleCase cases[] = {
        {"greater",
         XnOpType_BinaryOp,
         Binary(xn::XnBinaryOpKind_Greater),
         {{{2, 4}}, {{2, 4}}},
         {{2, 4}},
         "",
         1,
         kInt},
        {"add",
         XnOpType_BinaryOp,
         Binary(xn::XnBinaryOpKind_Add),
         {{{2, 4}}, {{2, 4}}},
         {{2, 4}},
         "",
         1,
         kFloat},
        {"with a vector",
         XnOpType_BinaryOp,
         Binary(xn::XnBinaryOpKind_Add),
         {{{2, 3, 4}}, {{4}}},
         {{2, 3, 4}}},
        {"with a column",
         XnOpType_BinaryOp,
         Binary(xn::XnBinaryOpKind_Add),
         {{{3, 1}}, {{2, 3, 4}}},
         {{2, 3, 4}}},
        {"not broadcast",
         XnOpType_BinaryOp,
         Binary(xn::XnBinaryOpKind_Add),
         {{{2, 3, 4}}, {{2, 4}}},
         {},
         "Don't support broadcast for binaryOp, i0=3, i1=2"},
        {"mixed types",
         XnOpType_BinaryOp,
         Binary(xn::XnBinaryOpKind_Add),
         {{{2, 3, 4}}, int32Input},
         {},
         "Error for binary op: input0's type != input1's type"},
        {"binary without parameters",
         XnOpType_BinaryOp,
         nullptr,
         {{{2}}, {{2}}},
         {},
         "no XnBinaryOpParams"},
        {"matmul batches",
         XnOpType_MatMul,
         MatMul(false, false),
         {{{5, 2, 3}}, {{3, 4}}},
         {{5, 2, 4}}},
        {"matmul transposed a",
         XnOpType_MatMul,
         MatMul(true, false),
         {{{3, 2}}, {{3, 4}}},
         {{2, 4}}},
        {"matmul transposed b",
         XnOpType_MatMul,
         MatMul(false, true),
         {{{2, 3}}, {{4, 3}}},
         {{2, 4}}},
        {"matmul inner mismatch", XnOpType_MatMul, MatMul(false, false), {{{2, 3}}, {{2, 4}}}, {}},
        {"matmul batch mismatch",
         XnOpType_MatMul,
         MatMul(false, false),
         {{{3, 2, 3}}, {{2, 3, 4}}},
         {},
         "Don't support broadcast for MatMulOp, i0=3, i1=2"},
        {"matmul of a vector",
         XnOpType_MatMul,
         MatMul(false, false),
         {{{3}}, {{3, 4}}},
         {},
         "MatMul: operands need 2 dimensions (1, 2)"},
        {"matmul without parameters",
         XnOpType_MatMul,
         nullptr,
         {{{2, 3}}, {{3, 4}}},
         {},
         "no XnMatMulParams"},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}

TEST(XnValueShapeRules, ReductionsAndValueShapes)
{
    // Four values laid out as 2 by 2. ScatterNd wants its output shape as a one-dimensional list,
    // so this input is refused for its rank, whatever it holds.
    const XnRuleInput twoDimensions{{2, 2}, CXnTensorLayout::NCHW, {2, 3, 4, 5}, kXnInt32};
    // For reductions -1 means the last axis, but -2 matches nothing and passes silently, while 3
    // on rank 3 is an error. The NMS output is the smaller of box count and limit: 10 boxes with
    // limit 6 give 6, 3 boxes give 3. Shape reports four dimensions for packed data even if the
    // input lists three. ScatterNd takes its output shape from the values of input 2 and needs
    // indices and updates to agree on the leading 4. Fill accepts three dimensions here and
    // refuses seven.
    const XnRuleCase cases[] = {
        {"keep", XnOpType_Reduction, Reduction({1}, true), {{{2, 3, 4}}}, {{2, 1, 4}}},
        {"drop", XnOpType_Reduction, Reduction({1}, false), {{{2, 3, 4}}}, {{2, 4}}},
        {"last", XnOpType_Reduction, Reduction({-1}, false), {{{2, 3, 4}}}, {{2, 3}}},
        {"-2 matches nothing",
         XnOpType_Reduction,
         Reduction({-2}, false),
         {{{2, 3, 4}}},
         {{2, 3, 4}}},
        {"everything", XnOpType_Reduction, Reduction({}, false, false), {{{2, 3, 4}}}, {{}}},
        {"empty list", XnOpType_Reduction, Reduction({}, false), {{{2, 3, 4}}}, {{2, 3, 4}}},
        {"axes from input 1",
         XnOpType_Reduction,
         Reduction({}, true, false),
         {{{2, 3, 4}}, XnRuleValues({0, 2})},
         {{1, 3, 1}}},
        {"axis past the rank",
         XnOpType_Reduction,
         Reduction({3}, false),
         {{{2, 3, 4}}},
         {},
         "Reduction: axis 3 outside the rank 3"},
        {"reduction without parameters",
         XnOpType_Reduction,
         nullptr,
         {{{2}}},
         {},
         "no XnReductionParams"},
        {"nms",
         XnOpType_NonMaxSuppressionV2,
         nullptr,
         {{{10, 4}}, {{10}}, XnRuleValues({6})},
         {{6}},
         "",
         1,
         kInt},
        {"nms of few boxes",
         XnOpType_NonMaxSuppressionV2,
         nullptr,
         {{{3, 4}}, {{3}}, XnRuleValues({6})},
         {{3}}},
        {"shape of packed data",
         XnOpType_Shape,
         nullptr,
         {{{1, 3, 5}, kValuePacked}},
         {{4}},
         "",
         1,
         kInt},
        {"shape", XnOpType_Shape, nullptr, {{{1, 3, 5}}}, {{3}}},
        {"rank", XnOpType_Rank, nullptr, {{{1, 3, 5}}}, {{}}, "", 1, kInt},
        {"scatter",
         XnOpType_ScatterNd,
         nullptr,
         {{{4, 1}}, {{4, 3}}, XnRuleValues({8, 3})},
         {{8, 3}}},
        {"scatter of a 2-d shape",
         XnOpType_ScatterNd,
         nullptr,
         {{{4, 1}}, {{4, 3}}, twoDimensions},
         {},
         "shape rank should be one"},
        {"scatter mismatch",
         XnOpType_ScatterNd,
         nullptr,
         {{{4, 1}}, {{5, 3}}, XnRuleValues({8, 3})},
         {},
         "indices shape does not match updates"},
        {"scatter rank",
         XnOpType_ScatterNd,
         nullptr,
         {{{4, 1}}, {{4, 3}}, XnRuleValues({8})},
         {},
         "updates dimension should be equal to given shape"},
        {"fill",
         XnOpType_Fill,
         nullptr,
         {XnRuleValues({2, 3, 4}), {{}}},
         {{2, 3, 4}},
         "",
         1,
         kFloat},
        {"fill past 6 dimensions",
         XnOpType_Fill,
         nullptr,
         {XnRuleValues({1, 1, 1, 1, 1, 1, 1}), {{}}},
         {}},
    };
    for (const XnRuleCase& c : cases)
        XnCheckRule(c);
}
