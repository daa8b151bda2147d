#include "engine/inference/ops/XnStrassenMatrixComputer.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"

namespace {

// One product: A^T (l x e), B^T (h x l), the bias, and in float64 the
// reference (A B + bias, clamped to [-10, 10]) and its bound |A| |B| + |bias|,
// each h x e.
struct Product {
    int32_t e, l, h;
    std::vector<float> aT, bT, bias;
    std::vector<double> reference, bound;
};

std::vector<Product> Products(const std::string& sizes)
{
    int status = 0;
    XnEmittedArrays emitted(XnRunModelScript(R"(
rng = np.random.default_rng(11)
for e, l, h in )" + sizes + R"(:
    a = rng.standard_normal((e, l)).astype(np.float32)
    b = rng.standard_normal((l, h)).astype(np.float32)
    bias = rng.standard_normal(h).astype(np.float32)
    reference = np.clip(a.astype(np.float64) @ b.astype(np.float64) + bias, -10, 10)
    bound = np.abs(a.astype(np.float64)) @ np.abs(b.astype(np.float64)) + np.abs(bias)
    emit(np.array([e, l, h], dtype=np.int32).tobytes())
    for part in (a.T, b.T, bias):
        emit(np.ascontiguousarray(part).tobytes())
    for part in (reference.T, bound.T):
        emit(np.ascontiguousarray(part).astype(np.float64).tobytes())
)",
                                             &status));
    EXPECT_EQ(status, 0);
    std::vector<Product> products;
    while (status == 0 && !emitted.AllRead()) {
        const std::vector<int32_t> size = emitted.Next<int32_t>(3);
        Product p{size[0], size[1], size[2], {}, {}, {}, {}, {}};
        p.aT = emitted.Next<float>(size_t(p.e) * p.l);
        p.bT = emitted.Next<float>(size_t(p.l) * p.h);
        p.bias = emitted.Next<float>(size_t(p.h));
        p.reference = emitted.Next<double>(size_t(p.h) * p.e);
        p.bound = emitted.Next<double>(size_t(p.h) * p.e);
        products.push_back(std::move(p));
    }
    return products;
}

XnTensorPtr Matrix(int32_t blocks, int32_t extent)
{
    XnTensorPtr tensor(
        CXnTensor::Create({blocks, extent, 4}, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
    std::memset(tensor->host, 0, size_t(tensor->size()));
    return tensor;
}

// C (h x e) from a computer of the given depth on a backend of `threads`.
std::vector<float> Multiply(const Product& p, int threads, bool multithreaded, int depth)
{
    XnBackendPtr backend(new CXnCpuBackend(threads, 0, 0, 0));
    const int32_t lBlocks = (p.l + 3) / 4, hBlocks = (p.h + 3) / 4;
    XnTensorPtr a = Matrix(lBlocks, p.e), b = Matrix(hBlocks, p.l), c = Matrix(hBlocks, p.e);
    XnTensorPtr bias = Matrix(hBlocks, 1);
    PackC4(static_cast<float*>(a->host), p.aT.data(), p.e, p.l);
    PackC4(static_cast<float*>(b->host), p.bT.data(), p.l, p.h);
    std::memcpy(bias->host, p.bias.data(), p.bias.size() * sizeof(float));
    std::unique_ptr<CXnStrassenMatrixComputer, XnReleased> computer(
        new CXnStrassenMatrixComputer(backend.get(), multithreaded, depth));
    const float post[] = {1, 1, -10, 10};
    computer->OnReset();
    EXPECT_EQ(computer->OnEncode({a.get(), b.get(), bias.get()}, {c.get()}, post),
              CXnErrorCode::NoError);
    backend->OnExecuteBegin();
    computer->OnExecute();
    backend->OnExecuteEnd();
    std::vector<float> result(size_t(p.h) * p.e);
    UnpackC4(result.data(), static_cast<const float*>(c->host), p.e, p.h);
    return result;
}

void ExpectNear(const std::vector<float>& result, const Product& p, double factor,
                const std::string& label)
{
    size_t misses = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        if (!(std::abs(result[i] - p.reference[i]) <= factor * p.bound[i]) && misses++ < 3)
            ADD_FAILURE() << label << ": " << i << " is " << result[i] << ", numpy "
                          << p.reference[i];
    }
    EXPECT_EQ(misses, 0u) << label;
}

} // namespace

TEST(XnStrassenMatrixComputer, TheCostRuleSplitsOnlyWhereAdditionsCostLessThanTheSavedProducts)
{
    EXPECT_FALSE(XnStrassenSplitPays(48, 64, 16, 16));       // saving 7168, extra 18816
    EXPECT_TRUE(XnStrassenSplitPays(1200, 256, 64, 64));     // saving 1945600, extra 1365504
    EXPECT_FALSE(XnStrassenSplitPays(23, 256, 64, 64));      // one tile: no halves of e
    EXPECT_FALSE(XnStrassenSplitPays(1200, 12, 3, 64));      // l not a multiple of 8
    EXPECT_FALSE(XnStrassenSplitPays(1200, 256, 64, 1));     // one output block: no halves of h
    EXPECT_TRUE(XnStrassenSplitPays(100000, 512, 128, 128)); // beyond 32-bit products
}

TEST(XnStrassenMatrixComputer, DirectAndSplitPlansMatchNumpy)
{
    // Direct: 48/64/64, a partial tile (e = 23), l = 12. Split: 1200/256/256,
    // and 1205/256/260 whose level leaves 5 columns and 1 block over,
    // computed over all blocks and all columns (their corner twice).
    const std::vector<Product> products =
        Products("[(48, 64, 64), (23, 20, 9), (30, 12, 8), (1200, 256, 256), (1205, 256, 260)]");
    ASSERT_EQ(products.size(), 5u);
    for (const Product& p : products) {
        const std::string size =
            std::to_string(p.e) + "/" + std::to_string(p.l) + "/" + std::to_string(p.h);
        const bool splits = XnStrassenSplitPays(p.e, p.l, (p.l + 3) / 4, (p.h + 3) / 4);
        // The split's additions before the products widen the error; depth 0 is direct.
        const double factor = splits ? 1e-4 : 1e-5;
        ExpectNear(Multiply(p, 1, false, 0), p, 1e-5, size + " depth 0");
        for (const int threads : {1, 2, XnMachineThreads()}) {
            const std::string label = size + " at " + std::to_string(threads) + " threads";
            ExpectNear(Multiply(p, threads, false, 5), p, factor, label);
            ExpectNear(Multiply(p, threads, true, 5), p, factor, label + ", multithreaded");
        }
    }
}

TEST(XnStrassenMatrixComputer, TheExactPathSplitsAndStaysNearNumpy)
{
    // The wide path multiplies directly; the split plans are the exact path's.
    const std::vector<Product> products = Products("[(1205, 256, 260)]");
    ASSERT_EQ(products.size(), 1u);
    XnForceBaselineKernels(true);
    for (const int threads : {1, XnMachineThreads()}) {
        ExpectNear(Multiply(products[0], threads, false, 5), products[0], 1e-4,
                   "exact path at " + std::to_string(threads) + " threads");
        ExpectNear(Multiply(products[0], threads, true, 5), products[0], 1e-4,
                   "exact path at " + std::to_string(threads) + " threads, multithreaded");
    }
    XnForceBaselineKernels(false);
}
