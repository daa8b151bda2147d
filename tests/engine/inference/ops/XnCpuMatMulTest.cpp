#include "engine/inference/ops/XnCpuMatMul.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Inputs 'a' and 'b' (NCHW floats) multiplied by one MatMul op into 'y',
// against numpy's matmul in float64 (the products are summed in another
// order, so within a tolerance).
const char* kMatMulModels = R"(
rng = np.random.default_rng(35)

def matmul_case(a_shape, b_shape, transpose_a=False, transpose_b=False):
    a = rng.standard_normal(a_shape).astype(np.float32)
    b = rng.standard_normal(b_shape).astype(np.float32)
    ops = [op(34, None, [0], name='a', params=Table('XnInputParams', dims=i32(*a_shape), data_format=0)),
           op(34, None, [1], name='b', params=Table('XnInputParams', dims=i32(*b_shape), data_format=0)),
           op(39, [0, 1], [2], name='matmul',
              params=Table('XnMatMulParams', transpose_a=transpose_a, transpose_b=transpose_b))]
    left = np.swapaxes(a, -1, -2) if transpose_a else a
    right = np.swapaxes(b, -1, -2) if transpose_b else b
    y = np.matmul(left.astype(np.float64), right.astype(np.float64)).astype(np.float32)
    return case(model_buffer(ops, ['a', 'b', 'y'], ['y']), [('a', a), ('b', b)], [('y', y)],
                tolerance=2e-5, label=f'{a_shape} x {b_shape} transposed {transpose_a} {transpose_b}')
)";

} // namespace

TEST(XnCpuMatMul, MatchesNumpyForMatricesOfOddSizesAndBothTransposes)
{
    // K = 5 fills two A blocks; N = 1 reaches C through lane 0 only; 3 x 2
    // transposed is K = 3, M = 2; the larger ones go through Strassen levels.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kMatMulModels) + R"(
cases = []
for ta, tb in [(False, False), (True, False), (False, True), (True, True)]:
    for m, k, n in [(7, 5, 9), (3, 5, 1), (1, 13, 6), (2, 3, 4), (37, 64, 29), (130, 96, 70)]:
        cases.append(matmul_case((k, m) if ta else (m, k), (n, k) if tb else (k, n), ta, tb))
cases.append(matmul_case((3, 2), (3, 5), transpose_a=True))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuMatMul, MultipliesBatchesWithBroadcastOperands)
{
    // Batch extents align from the right; an operand that lacks one or holds
    // it once is shared by every matrix along it (stride 0).
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kMatMulModels) + R"(
emit_cases([
    matmul_case((2, 3, 4), (4, 5)),
    matmul_case((2, 3, 4), (1, 4, 5)),
    matmul_case((3, 7, 5), (3, 5, 6), transpose_a=False, transpose_b=False),
    matmul_case((3, 5, 7), (3, 6, 5), transpose_a=True, transpose_b=True),
    matmul_case((2, 1, 6, 5), (1, 3, 5, 1)),
    matmul_case((2, 3, 6, 5), (3, 5, 1)),
    matmul_case((4, 9), (2, 2, 9, 3)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuMatMul, AnEmptyLeftOperandGivesZeros)
{
    // A session never holds a tensor without elements, so the executions
    // are driven by hand: A of M x 0 with B of 0 x N plans nothing, and C
    // (filled with stale values first) comes out all zeros.
    for (const bool batched : {false, true}) {
        CXnCpuBackend* backend = new CXnCpuBackend(2, 0, 0, 0);
        const std::vector<int32_t> batch =
            batched ? std::vector<int32_t>{2} : std::vector<int32_t>{};
        const auto shaped = [&](std::vector<int32_t> matrix) {
            matrix.insert(matrix.begin(), batch.begin(), batch.end());
            return XnTensorPtr(
                CXnTensor::Create(matrix, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
        };
        XnTensorPtr a = shaped({3, 0}), b = shaped({0, 4}), c = shaped({3, 4});
        ASSERT_TRUE(c && c->host);
        std::fill_n(static_cast<float*>(c->host), c->elementSize(), 7.0f);
        CXnExecution* execution =
            batched ? static_cast<CXnExecution*>(new CXnCpuMultiMatMul(backend, false, false))
                    : new CXnCpuMatMul(backend, false, false, true);
        EXPECT_EQ(execution->OnResize({a.get(), b.get()}, {c.get()}, nullptr),
                  CXnErrorCode::NoError);
        EXPECT_EQ(execution->OnExecute({a.get(), b.get()}, {c.get()}), CXnErrorCode::NoError);
        const float* values = static_cast<const float*>(c->host);
        EXPECT_TRUE(
            std::all_of(values, values + c->elementSize(), [](float v) { return v == 0.0f; }))
            << "batched " << batched;
        execution->release();
        backend->release();
    }
}

TEST(XnCpuMatMul, RowMajorOperandsGiveTheBitsOfThePackedPath)
{
    // Where N is a multiple of 4 the wide path reads A's and B's rows and
    // stores C's rows itself; a transposed B takes the packed blocks. Both
    // sum in the same order, so their bits agree: tiles with a remainder, a
    // reduction past one chunk (256) and not a multiple of 4, and panels in
    // several sweeps, with B variable and constant, on 1 and 3 threads.
    if (!XnWideKernelsActive())
        GTEST_SKIP() << "no AVX2/FMA here";
    struct Shape {
        int32_t m, k, n;
    };
    for (const Shape& s :
         {Shape{7, 5, 8}, Shape{37, 64, 28}, Shape{130, 301, 72}, Shape{25, 40, 400}}) {
        for (const bool constant : {false, true}) {
            for (const int32_t threads : {1, 3}) {
                SCOPED_TRACE(std::to_string(s.m) + "x" + std::to_string(s.k) + "x" +
                             std::to_string(s.n) + " constant " + std::to_string(constant) +
                             " threads " + std::to_string(threads));
                CXnCpuBackend* backend = new CXnCpuBackend(threads, 0, 0, 0);
                const auto matrix = [](int32_t rows, int32_t columns) {
                    return XnTensorPtr(CXnTensor::Create({rows, columns}, CXnElementType{}, nullptr,
                                                         CXnTensorLayout::NCHW));
                };
                XnTensorPtr a = matrix(s.m, s.k), b = matrix(s.k, s.n), bt = matrix(s.n, s.k);
                XnTensorPtr rowMajor = matrix(s.m, s.n), packed = matrix(s.m, s.n);
                std::mt19937 random(uint32_t(s.m * s.n));
                std::normal_distribution<float> values;
                auto* aData = static_cast<float*>(a->host);
                auto* bData = static_cast<float*>(b->host);
                auto* btData = static_cast<float*>(bt->host);
                std::generate_n(aData, a->elementSize(), [&] { return values(random); });
                std::generate_n(bData, b->elementSize(), [&] { return values(random); });
                for (int32_t i = 0; i < s.k; ++i) {
                    for (int32_t j = 0; j < s.n; ++j)
                        btData[j * s.k + i] = bData[i * s.n + j];
                }
                if (constant)
                    b->usage = bt->usage = CXnTensorUsage::Constant;
                const auto multiply = [&](CXnTensor* right, bool transposeB, CXnTensor* c) {
                    CXnExecution* execution = new CXnCpuMatMul(backend, false, transposeB, true);
                    EXPECT_EQ(execution->OnResize({a.get(), right}, {c}, nullptr),
                              CXnErrorCode::NoError);
                    EXPECT_EQ(execution->OnExecute({a.get(), right}, {c}), CXnErrorCode::NoError);
                    execution->release();
                };
                multiply(b.get(), false, rowMajor.get());
                multiply(bt.get(), true, packed.get());
                EXPECT_EQ(std::memcmp(rowMajor->host, packed->host, size_t(rowMajor->size())), 0);
                backend->release();
            }
        }
    }
}
