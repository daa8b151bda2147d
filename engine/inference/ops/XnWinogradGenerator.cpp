/*
 * Builds the A, B and G matrices of a Winograd convolution once, in the constructor, and later
 * applies G to spatial kernels. All three derive from one list of interpolation points, so row i
 * of A, row i of G and column i of B belong to the same point and must keep the same order.
 * ShapeWeights fixes the blocked layout of the transformed weights; TransformWeights reads the
 * block sizes back from a destination of that shape and scatters each transformed kernel across
 * its planes.
 */
#include "engine/inference/ops/XnWinogradGenerator.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// 0, s, -s, 2s, -2s, ...
std::vector<float> Points(int count, float scale)
{
    // The fill supplies the leading 0 and the loop sets the rest: count 5 with scale 1 gives 0, 1,
    // -1, 2, -2.
    std::vector<float> points(size_t(count), 0.0f);
    for (int i = 0; i + 1 < count; ++i)
        points[size_t(i) + 1] = float(i % 2 == 0 ? 1 : -1) * float(i / 2 + 1) * scale;
    return points;
}

// Rows q < rows: p_i^q over the finite points, then 1 in the last column of
// the last row (the point at infinity).
XnMatrix PowerRows(const std::vector<float>& points, int rows)
{
    const int n = int(points.size()), alpha = n + 1;
    XnMatrix matrix = XnMatrixCreate(alpha, rows);
    float* data = XnMatrixData(matrix.get());
    for (int q = 0; q < rows; ++q) {
        // Points 0, 1, -1 with three rows give {1, 1, 1, 0}, {0, 1, -1, 0} and {0, 1, 1, 1}.
        for (int i = 0; i < n; ++i)
            data[q * alpha + i] = q == 0 ? 1.0f : powf(points[size_t(i)], float(q));
        data[q * alpha + n] = q == rows - 1 ? 1.0f : 0.0f;
    }
    return matrix;
}

XnMatrix Transposed(const CXnTensor* source)
{
    XnMatrix result = XnMatrixCreate(XnMatrixRows(source), XnMatrixColumns(source));
    XnMatrixTranspose(result.get(), source);
    return result;
}

} // namespace

XnWinogradGenerator::XnWinogradGenerator(int32_t unit, int32_t kernel, float interpolationScale,
                                         bool scaling)
    : m_unit(unit), m_kernel(kernel)
{
    const int alpha = unit + kernel - 1, n = alpha - 1;
    const std::vector<float> points = Points(n, interpolationScale);

    // The products over the other finite points; f(n) = 1, f(0) made
    // positive.
    XnMatrix products = XnMatrixCreate(n, 1);
    XnMatrix f = XnMatrixCreate(alpha, 1);
    for (int i = 0; i < n; ++i) {
        float product = 1.0f;
        for (int j = 0; j < n; ++j) {
            if (j != i)
                product *= points[size_t(i)] - points[size_t(j)];
        }
        // The signed product is kept apart from f because the Lagrange division below needs the
        // true sign. For points 0, 1, -1 the products are -1, 2, 2, while f becomes 1, 2, 2, 1.
        XnMatrixData(products.get())[i] = product;
        XnMatrixData(f.get())[i] = product;
    }
    XnMatrixData(f.get())[n] = 1.0f;
    if (XnMatrixData(f.get())[0] < 0)
        XnMatrixData(f.get())[0] = -XnMatrixData(f.get())[0];

    m_a = Transposed(PowerRows(points, unit).get());
    m_g = Transposed(PowerRows(points, kernel).get());
    if (scaling)
        XnMatrixDivideRows(m_g.get(), m_g.get(), f.get());

    // Row i of Q: the coefficients of L_i(x) = prod over j != i of
    // (x - p_j), divided by L_i(p_i): the Lagrange basis.
    XnMatrix q = XnMatrixCreate(n, n);
    for (int i = 0; i < n; ++i) {
        // Starts as the constant 1 and gains one degree per factor, so the n - 1 factors leave
        // exactly the n coefficients that one row of Q holds.
        XnMatrix polynomial = XnMatrixCreate(1, 1);
        XnMatrixData(polynomial.get())[0] = 1.0f;
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            float factor[2] = {-points[size_t(j)], 1.0f};
            XnMatrix linear = XnMatrixWrap(2, 1, factor);
            polynomial = XnPolynomialMultiply(polynomial.get(), linear.get());
        }
        std::memcpy(XnMatrixData(q.get()) + i * n, XnMatrixData(polynomial.get()),
                    size_t(n) * sizeof(float));
    }
    XnMatrixDivideRows(q.get(), q.get(), products.get());
    XnMatrix p = Transposed(q.get());
    XnMatrix r = XnMatrixCreate(alpha, n);
    float* rData = XnMatrixData(r.get());
    std::memset(rData, 0, size_t(n) * alpha * sizeof(float));
    for (int i = 0; i < n; ++i) {
        rData[i * alpha + i] = 1.0f;
        // After the multiplication by P this column holds the low coefficients of the product of
        // all (x - p_i), whose leading 1 is set in the last row of B. For points 0, 1, -1 that is
        // x^3 - x, or {0, -1, 0, 1}.
        rData[i * alpha + n] = -powf(points[size_t(i)], float(n));
    }
    m_b = XnMatrixCreate(alpha, alpha);
    // A view of the first n rows of B, so the multiplication writes straight into m_b; the last
    // row lies outside it and is filled separately.
    XnMatrix top = XnMatrixWrap(alpha, n, XnMatrixData(m_b.get()));
    XnMatrixMultiply(top.get(), p.get(), r.get());
    float* last = XnMatrixData(m_b.get()) + n * alpha;
    std::memset(last, 0, size_t(alpha) * sizeof(float));
    last[n] = 1.0f;
    // Multiplying B's columns by f cancels the division of G's rows in the element-wise product,
    // so both must be done or neither. The helper scales rows, hence the detour through the
    // transpose.
    if (scaling) {
        XnMatrix bt = Transposed(m_b.get());
        XnMatrixMultiplyRows(bt.get(), bt.get(), f.get());
        XnMatrixTranspose(m_b.get(), bt.get());
    }
}

CXnTensor* XnWinogradGenerator::ShapeWeights(const CXnTensor* weights, int32_t unitCi,
                                             int32_t unitCo, bool allocate) const
{
    const int32_t alpha = m_unit + m_kernel - 1;
    const int32_t oc = weights->dim[0].extent, ic = weights->dim[1].extent;
    // Channel counts round up to whole blocks: 10 output channels with unitCo 4 take 3 blocks.
    // Unit 4 with kernel 3 gives alpha 6 and so 36 planes.
    const std::vector<int32_t> shape{alpha * alpha, (oc + unitCo - 1) / unitCo,
                                     (ic + unitCi - 1) / unitCi, unitCi, unitCo};
    return allocate ? CXnTensor::Create(shape, CXnElementType{}, nullptr, CXnTensorLayout::NCHW)
                    : CXnTensor::CreateWithShape(shape, CXnElementType{}, CXnTensorLayout::NCHW);
}

void XnWinogradGenerator::TransformWeights(CXnTensor* dst, const CXnTensor* weights) const
{
    const int32_t alpha = m_unit + m_kernel - 1, k = m_kernel;
    const int32_t oc = weights->dim[0].extent, ic = weights->dim[1].extent;
    const int32_t unitCi = dst->dim[3].extent, unitCo = dst->dim[4].extent;
    const int64_t icBlocks = dst->dim[2].extent, ocBlocks = dst->dim[1].extent;
    float* out = static_cast<float*>(dst->host);
    // The loops below write only lanes of real channels, so clearing is needed just when a last
    // block is partly filled.
    if (ic % unitCi != 0 || oc % unitCo != 0)
        std::memset(out, 0,
                    size_t(alpha) * alpha * ocBlocks * icBlocks * unitCi * unitCo * sizeof(float));
    XnMatrix gt = Transposed(m_g.get());
    XnMatrix t = XnMatrixCreate(k, alpha);
    XnMatrix transformed = XnMatrixCreate(alpha, alpha);
    const auto* kernels = static_cast<float*>(weights->host);
    for (int32_t o = 0; o < oc; ++o) {
        for (int32_t j = 0; j < ic; ++j) {
            // The wrapper needs a mutable pointer, but g is only read. Kernels are taken as dense
            // k x k squares, with the input channel varying faster than the output channel.
            XnMatrix g =
                XnMatrixWrap(k, k, const_cast<float*>(kernels) + (int64_t(o) * ic + j) * k * k);
            XnMatrixMultiply(t.get(), m_g.get(), g.get());
            XnMatrixMultiply(transformed.get(), t.get(), gt.get());
            const float* values = XnMatrixData(transformed.get());
            for (int32_t xy = 0; xy < alpha * alpha; ++xy) {
                // With 4 x 4 blocks, one input block and two output blocks, o = 5, j = 2 and xy =
                // 0 give ((1 * 1 + 0) * 4 + 2) * 4 + 1 = 25. The 64-bit block counts widen the
                // whole expression.
                const int64_t index =
                    (((xy * ocBlocks + o / unitCo) * icBlocks + j / unitCi) * unitCi + j % unitCi) *
                        unitCo +
                    o % unitCo;
                out[index] = values[xy];
            }
        }
    }
}
