#include "engine/face/tracker/EkRealFft2D.h"

#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/tracker/EkFftKernels.h"
#include "engine/face/tracker/EkFftLaneTranspose.h"

#include <algorithm>
#include <cstdlib>

// Both passes transform kEkFftLanes rows (or columns) at once, each lane of
// a vector holding one of them: rows and columns are gathered into lanes
// and scattered back, and every butterfly in between is a vector operation.
// Columns 0 and C/2 of the row spectra are real, so one complex transform
// carries both (the first as real, the second as imaginary part), which
// leaves C/2 column transforms, a whole number of blocks from C = 8 on.

namespace {

using namespace EkFftKernels;
using namespace EkFftLaneTranspose;
using Lanes = EkFftLanes;
constexpr int kLanes = kEkFftLanes;

template <typename Config, typename Alloc>
Config* cachedConfig(Config*& config, int& cachedLength, int length, Alloc alloc)
{
    if (cachedLength != length || !config) {
        free(config);
        config = alloc(length);
        cachedLength = config ? length : 0;
    }
    return config;
}

// The vectors in each of the two lane buffers.
int laneVectors(int rows, int cols)
{
    return std::max(cols + 2, 2 * rows);
}

const float* halfTwiddles(const EkFftConfigReal* config)
{
    return config->half ? config->half->twiddles : nullptr;
}

// The half spectra of `count` rows from `input` on into the work matrix.
void forwardRows(const EkFftConfigReal* config, const float* input, float* work, int count,
                 Lanes* x, Lanes* y)
{
    const long C = config->n;
    const long M = C / 2;
    // Float j of a row is the real (even j) or imaginary part of pair j / 2.
    rowsToLanes(input, C, count, C, reinterpret_cast<float*>(x));
    forward<Lanes>(M, halfTwiddles(config), x, y);
    realSplit<Lanes>(M, config->splitTwiddles, x,
                     [y](long k, Cx<Lanes> value) { put(y, k, value); });
    lanesToRows(reinterpret_cast<const float*>(y), C + 2, false, work, 2 * C, count);
}

// The opposite of forwardRows: work rows to `count` output rows.
void inverseRows(const EkFftConfigReal* config, const float* work, float* output, int count,
                 Lanes* x, Lanes* y)
{
    const long C = config->n;
    const long M = C / 2;
    rowsToLanes(work, 2 * C, count, C + 2, reinterpret_cast<float*>(y));
    realMerge<Lanes>(
        M, config->splitTwiddles, [y](long k) { return at(y, k); }, 1.0f / M, x);
    forward<Lanes>(M, halfTwiddles(config), x, y);
    lanesToRows(reinterpret_cast<const float*>(x), C, true, output, C, count);
}

// Column transforms t = first .. first + count - 1 of the C/2 that a 2-D
// transform of C columns runs: t = 0 is columns 0 and C/2 together, t > 0
// is column t.
struct SColumnBlock {
    int first;
    int count;
    int halfCols; // C/2
    int rows;     // R
};

// Forward: work columns to output runs.
void forwardColumns(const SColumnBlock& block, const EkFftConfigComplex* config, const float* work,
                    float* output, Lanes* x, Lanes* y)
{
    const long R = block.rows, C = 2L * block.halfCols;
    for (long r = 0; r < R; ++r) {
        const float* row = work + 2 * C * r;
        Cx<Lanes> value = rowValuesToLanes(row + 2L * block.first, block.count);
        if (block.first == 0) {
            value.re[0] = row[0];
            value.im[0] = row[C];
        }
        put(x, r, value);
    }
    forward<Lanes>(R, config->twiddles, x, y);
    lanesToRows(reinterpret_cast<const float*>(x), 2 * R, false, output + 2L * block.first * R,
                2 * R, block.count);
    if (block.first != 0)
        return;
    // Lane 0 holds A + iB for the transforms A of column 0 and B of column
    // C/2, both of real values, so A[k] and B[k] follow from the lane at k
    // and at R - k.
    float* runA = output;
    float* runB = output + 2 * R * block.halfCols;
    const float* lanes = reinterpret_cast<const float*>(x);
    const auto lane = [&](long k) {
        return Cx<float>{lanes[2 * k * kLanes], lanes[(2 * k + 1) * kLanes]};
    };
    for (long k = 0; k < R; ++k) {
        const Cx<float> z = lane(k);
        const Cx<float> mirror = conj(lane((R - k) % R));
        const Cx<float> sum = scaled(z + mirror, 0.5f);
        const Cx<float> difference = scaled(z - mirror, 0.5f);
        put<float>(runA, k, sum);
        put<float>(runB, k, {difference.im, -difference.re});
    }
}

// Inverse: output runs to work columns, scaled by 1 / R.
void inverseColumns(const SColumnBlock& block, const EkFftConfigComplex* config,
                    const float* spectrum, float* work, Lanes* x, Lanes* y)
{
    const long R = block.rows, C = 2L * block.halfCols;
    const float scale = 1.0f / R;
    rowsToLanes(spectrum + 2L * block.first * R, 2 * R, block.count, 2 * R,
                reinterpret_cast<float*>(x));
    for (long k = 0; k < R; ++k)
        put(x, k, scaled(conj(at(x, k)), scale));
    if (block.first == 0) {
        // Lane 0 carries column 0 as real and column C/2 as imaginary part:
        // the transform A + iB of their Hermitian parts, whose inverses are
        // the real parts the row pass reads.
        const float* runA = spectrum;
        const float* runB = spectrum + 2 * R * block.halfCols;
        for (long k = 0; k < R; ++k) {
            const long m = (R - k) % R;
            const Cx<float> a = scaled(at<float>(runA, k) + conj(at<float>(runA, m)), 0.5f);
            const Cx<float> b = scaled(at<float>(runB, k) + conj(at<float>(runB, m)), 0.5f);
            x[2 * k][0] = (a.re - b.im) * scale;
            x[2 * k + 1][0] = -(a.im + b.re) * scale;
        }
    }
    forward<Lanes>(R, config->twiddles, x, y);
    for (long r = 0; r < R; ++r) {
        float* row = work + 2 * C * r;
        const Cx<Lanes> value = conj(at(x, r));
        lanesToRowValues(value, row + 2L * block.first, block.count);
        if (block.first == 0) {
            put<float>(row, 0, {value.re[0], 0.0f});
            put<float>(row, block.halfCols, {value.im[0], 0.0f});
        }
    }
}

} // namespace

EkRealFft2DPlan::~EkRealFft2DPlan()
{
    free(m_row);
    free(m_column);
    free(m_single);
    free(m_lanes);
}

EkFftConfigReal* EkRealFft2DPlan::rowConfig(int length)
{
    return cachedConfig(m_row, m_rowLength, length, EkFftAllocReal);
}

EkFftConfigComplex* EkRealFft2DPlan::columnConfig(int length)
{
    return cachedConfig(m_column, m_columnLength, length, EkFftAllocComplex);
}

EkFftConfigReal* EkRealFft2DPlan::singleConfig(int length)
{
    return cachedConfig(m_single, m_singleLength, length, EkFftAllocReal);
}

float* EkRealFft2DPlan::laneBuffers(int rows, int cols)
{
    // Two buffers (the transform's ping-pong), each a row's half spectrum
    // (C + 2 reals) or a column of R complex values in every lane.
    const size_t floats =
        2 * static_cast<size_t>(laneVectors(rows, cols)) * static_cast<size_t>(kLanes);
    if (floats > m_laneFloats || !m_lanes) {
        free(m_lanes);
        m_lanes = static_cast<float*>(aligned_alloc(sizeof(Lanes), floats * sizeof(float)));
        m_laneFloats = m_lanes ? floats : 0;
    }
    return m_lanes;
}

bool EkRealFft2D(EkRealFft2DPlan& plan, CEkFloatMatrix input, CEkFloatMatrix& work,
                 CEkFloatMatrix& output)
{
    const int R = input.rows;
    const int C = input.cols;
    if (input.empty() || output.empty() || R < 1 || C < 1)
        return false;
    if (R == 1 || C == 1)
        return EkFftRealForward(plan.singleConfig(std::max(R, C)), input.data, output.data);
    EkFftConfigReal* rows = plan.rowConfig(C);
    EkFftConfigComplex* columns = plan.columnConfig(R);
    if (work.empty() || !rows || !columns || !columns->supported || (C & (C - 1)) != 0)
        return false;
    Lanes* x = reinterpret_cast<Lanes*>(plan.laneBuffers(R, C));
    if (!x)
        return false;
    Lanes* y = x + laneVectors(R, C);
    for (int r = 0; r < R; r += kLanes)
        forwardRows(rows, input.ptr(r, 0), work.ptr(r, 0), std::min(kLanes, R - r), x, y);
    for (int t = 0; t < C / 2; t += kLanes)
        forwardColumns({t, std::min(kLanes, C / 2 - t), C / 2, R}, columns, work.data, output.data,
                       x, y);
    return true;
}

bool EkRealFft2DInverse(EkRealFft2DPlan& plan, CEkFloatMatrix spectrum, CEkFloatMatrix& work,
                        CEkFloatMatrix& output)
{
    const int R = output.rows;
    const int C = output.cols;
    if (spectrum.empty() || output.empty() || R < 1 || C < 1)
        return false;
    if (R == 1 || C == 1)
        return EkFftRealInverse(plan.singleConfig(std::max(R, C)), spectrum.data, output.data);
    EkFftConfigReal* rows = plan.rowConfig(C);
    EkFftConfigComplex* columns = plan.columnConfig(R);
    if (work.empty() || !rows || !columns || !columns->supported || (C & (C - 1)) != 0)
        return false;
    Lanes* x = reinterpret_cast<Lanes*>(plan.laneBuffers(R, C));
    if (!x)
        return false;
    Lanes* y = x + laneVectors(R, C);
    for (int t = 0; t < C / 2; t += kLanes)
        inverseColumns({t, std::min(kLanes, C / 2 - t), C / 2, R}, columns, spectrum.data,
                       work.data, x, y);
    for (int r = 0; r < R; r += kLanes)
        inverseRows(rows, work.ptr(r, 0), output.ptr(r, 0), std::min(kLanes, R - r), x, y);
    return true;
}
