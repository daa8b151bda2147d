/*
 * Runs small cast models, written as Python scripts, through the CPU backend and compares the
 * outputs with values worked out in numpy. A shared prelude holds the case builder and the sample
 * arrays, and each script lists source data, destination code and expected result. Refusals are
 * checked by error code and log text. The last test uses no script: it builds the op and its
 * tensors by hand and calls the execution directly.
 */
#include "engine/inference/ops/XnCpuCast.h"

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnOpType.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Destination codes: 1 float, 3 int32, 4 uint8, 6 int8, 9 int32, 10 zero or one.
const char* kCastModels = R"(
CAST = 9
SOURCE_CODES = {np.dtype(np.float32): 1, np.dtype(np.int32): 3, np.dtype(np.uint8): 4,
                np.dtype(np.int8): 6}

def truncated(x):
    inside = (x >= -2147483648.0) & (x < 2147483648.0)
    return np.where(inside, np.trunc(np.where(inside, x, 0)), -2147483648).astype(np.int64)

def cast_case(x, destination, expected):
    return single_op_case(CAST, [x], expected,
                          Table('XnCastParams', word0=SOURCE_CODES[x.dtype], data_type=destination),
                          label=f'{x.dtype} to {destination}')

floats = f32(2.7, -2.7, 3e9, -3e9, np.nan, 2147483520, -2147483648, 300, -1, 0.5, -0.0, 0, 200,
             np.inf, -np.inf, 255.9)
floats = np.concatenate([floats, rand(3, 5, 7).ravel() * 300])
ints = np.concatenate([i32(16777217, 16777219, -16777219, 300, -1, 0, 2147483647, -2147483648),
                       np.random.default_rng(1).integers(-2**31, 2**31, 97, dtype=np.int64)
                       .astype(np.int32)])
low_bits = lambda v: (v & 0xFF).astype(np.uint8)
)";

// kCastModels calls single_op_case without defining it, so the shared models have to come before
// it, and the test's own script last.
std::vector<XnOpCase> CastCases(const std::string& script)
{
    return XnRunOpCaseScript(std::string(XnSingleOpModels()) + kCastModels + script);
}

} // namespace

TEST(XnCpuCast, ConvertsEveryTabledPairWithoutUndefinedBehaviour)
{
    // A float outside the int32 range, NaN included, is expected as -2147483648, and narrowing
    // keeps the low byte of the truncated integer. So 3e9 gives 0 as a byte, 300 gives 300 - 256 =
    // 44 and -1 gives 255, while 255.9 truncates to 255 and reads as -1 in int8. Among the ints,
    // 16777217 has no exact float32 and becomes 16777216.
    const std::vector<XnOpCase> cases = CastCases(R"(
all_bytes = np.arange(256, dtype=np.uint8)
edges = cast_case(f32(3e9, 300, -1, -0.0), 3, i32(-2147483648, 300, -1, 0))
assert (truncated(f32(3e9, np.nan))[:2] == -2147483648).all()
assert list(low_bits(truncated(f32(300.0, -1.0)))) == [44, 255]
emit_cases([edges,
    cast_case(floats, 3, truncated(floats).astype(np.int32)),
    cast_case(floats, 9, truncated(floats).astype(np.int32)),
    cast_case(floats, 4, low_bits(truncated(floats))),
    cast_case(floats, 6, low_bits(truncated(floats)).view(np.int8)),
    cast_case(ints, 1, ints.astype(np.float32)),
    cast_case(ints, 4, low_bits(ints)),
    cast_case(all_bytes, 1, all_bytes.astype(np.float32)),
    cast_case(all_bytes, 3, all_bytes.astype(np.int32)),
    cast_case(all_bytes.view(np.int8), 2, all_bytes.view(np.int8).astype(np.float32)),
    cast_case(all_bytes.view(np.int8), 3, all_bytes.view(np.int8).astype(np.int32)),
    cast_case(floats, 1, floats),
    cast_case(ints, 9, ints),
    cast_case(all_bytes, 4, all_bytes),
])
)");
    XnExpectCasesPass(cases, {1});
}

TEST(XnCpuCast, Code10TestsTheBitPattern)
{
    // -0.0 has its sign bit set and 1e-45 becomes the smallest subnormal, with just the lowest bit
    // set, so both give 1. A float comparison with 0 would turn -0.0 into 0.
    const std::vector<XnOpCase> cases = CastCases(R"(
x = f32(0.5, 0.0, -0.0, np.nan, 1e-45, -3)
emit_cases([cast_case(x, 10, i32(1, 0, 1, 1, 1, 1)),
            cast_case(floats, 10, (floats.view(np.uint32) != 0).astype(np.int32)),
            cast_case(ints, 10, (ints != 0).astype(np.int32))])
)");
    XnExpectCasesPass(cases, {1});
}

TEST(XnCpuCast, RefusesUnsupportedPairsAtCreation)
{
    // The second pair shows that support depends on the pair: destination 4 is accepted from float
    // and int32 but not from int8.
    const std::vector<XnOpCase> cases = CastCases(R"(
emit_cases([cast_case(floats, 7, floats), cast_case(np.zeros(3, np.int8), 4, np.zeros(3, np.uint8))])
)");
    ASSERT_EQ(cases.size(), 2u);
    // Created before the loop so that one capture holds the messages of both runs.
    EkLogCapture log;
    for (const XnOpCase& c : cases)
        EXPECT_EQ(XnRunOpCase(c, 1).code, CXnErrorCode::NoExecution) << c.label;
    EXPECT_TRUE(log.contains("Don't support cast form 1 to 7"));
    EXPECT_TRUE(log.contains("Don't support cast form 6 to 4"));
}

TEST(XnCpuCast, CopyBetweenEqualTypesRefusesADifferentByteSize)
{
    std::unique_ptr<CXnCpuBackend, XnReleased> backend(new CXnCpuBackend(1, 0, 1, 0));
    // The op read back below points into this builder's buffer, so the builder has to outlive the
    // op and the executions created from it.
    flatbuffers::FlatBufferBuilder builder;
    const auto params = xn::CreateXnCastParams(builder, 1, 1);
    builder.Finish(
        xn::CreateOp(builder, 0, xn::XnOpParams_XnCastParams, params.Union(), 0, 0, XnOpType_Cast));
    const auto* op = flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer());
    // Six floats take 24 bytes; 5 and 7 take 20 and 28, so the output is once too small and once
    // too large.
    for (const int32_t outputCount : {5, 7}) {
        XnTensorPtr input(CXnTensor::Create({6}, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
        XnTensorPtr output(
            CXnTensor::Create({outputCount}, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
        // A marker value: the last element must still hold it after the refused copy.
        std::fill_n(static_cast<float*>(output->host), outputCount, -1.0f);
        std::unique_ptr<CXnExecution, XnReleased> execution(
            CXnCpuCastCreator().OnCreate({input.get()}, {output.get()}, op, backend.get()));
        // Creation succeeds because the type codes match; the size mismatch is reported by
        // OnExecute.
        ASSERT_TRUE(execution);
        EXPECT_EQ(execution->OnExecute({input.get()}, {output.get()}), CXnErrorCode::InvalidInput);
        EXPECT_EQ(static_cast<float*>(output->host)[outputCount - 1], -1.0f);
    }
}
