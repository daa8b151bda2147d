#include "engine/inference/ops/XnStrassenMatrixComputer.h"

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/ops/kernels/XnPanelKernels.h"
#include "engine/inference/ops/kernels/XnTileKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int32_t kStrassenTile = 12; // columns of one tile of the multiply
constexpr int32_t kLanes = 4; // output channels per block of B and C
// The least work worth a thread of its own: about a tile against 256
// channels over a reduction of 256, tens of microseconds of one core, well
// above what waking a worker costs.
constexpr int64_t kMinimumTaskMultiplyAdds = int64_t(1) << 20;
// The panels that every tile of one sweep runs against: about a first-level
// cache's worth. Larger sweeps (128 and 512 KiB, for the second-level
// cache) measured 10% and 80% slower on 1024 x 256 x 1024, repacking the
// tiles once per sweep costs about 1/48 of the multiply.
constexpr int64_t kSweepBytes = int64_t(48) << 10;

// The sizes of one Strassen level over a product.
struct SplitSizes {
    SplitSizes(int32_t e, int32_t lBlocks, int32_t hBlocks)
        : eTiles(e / kStrassenTile), eSub(eTiles / 2 * kStrassenTile), lSub(lBlocks / 2),
          hSub(hBlocks / 2), eRest(e - 2 * eSub), hRest(hBlocks - 2 * hSub)
    {
    }
    int32_t eTiles, eSub, lSub, hSub, eRest, hRest;
};

} // namespace

// A matrix operand: `blocks` rows of `extent` vectors of 4 floats, row r at
// data + r * stride.
struct CXnStrassenMatrixComputer::Operand {
    static Operand Of(const CXnTensor* tensor)
    {
        return {static_cast<float*>(tensor->host), tensor->dim[0].extent, tensor->dim[1].extent,
                tensor->dim[0].stride};
    }
    // `count` rows from row `first`, `extent` vectors from vector `start`.
    Operand Part(int32_t first, int32_t count, int32_t start, int32_t width) const
    {
        return {data + first * stride + int64_t(kLanes) * start, count, width, stride};
    }
    static Operand Dense(float* data, int32_t blocks, int32_t extent)
    {
        return {data, blocks, extent, int64_t(kLanes) * extent};
    }

    float* data;
    int32_t blocks;
    int32_t extent;
    int64_t stride; // floats
};

// c = a + b or a - b over the rows of c, one row per kernel call.
struct CXnStrassenMatrixComputer::RowOperation {
    Operand c;
    Operand a;
    Operand b;
    bool subtract;

    void Row(int32_t r) const
    {
        const auto kernel = subtract ? MatrixSubC4 : MatrixAddC4;
        kernel(c.data + r * c.stride, a.data + r * a.stride, b.data + r * b.stride, c.extent, 0, 0,
               0, 1);
    }
};

bool XnStrassenSplitPays(int32_t e, int32_t l, int32_t lBlocks, int32_t hBlocks)
{
    const SplitSizes s(e, lBlocks, hBlocks);
    if (s.eSub == 0 || s.hSub == 0 || l % 8 != 0)
        return false;
    // hSub output blocks of kLanes channels are hSub blocks of B as well.
    const int32_t hSubP = s.hSub;
    // 64-bit where the sizes of large products would overflow 32 bits.
    const int64_t savedProducts = int64_t(s.eTiles) * (int64_t(hSubP) * 4 * s.lSub * kLanes +
                                                       (s.hSub + s.lSub) * kStrassenTile * 4);
    const float saving = float(savedProducts);
    const float extra = 1.5f * (float(4 * s.lSub) * 4.0f * float(hSubP) * float(kLanes) +
                                float(s.eSub) * 4.0f * float(s.lSub) * 4.0f +
                                float(s.eSub) * 7.0f * float(s.hSub) * 4.0f);
    return saving - extra > 0.0f;
}

CXnStrassenMatrixComputer::CXnStrassenMatrixComputer(CXnBackend* backend, bool multithreaded,
                                                     int32_t maximumDepth)
    : m_maximumDepth(maximumDepth), m_multithreaded(multithreaded),
      m_backend(static_cast<CXnCpuBackend*>(backend))
{
}

int32_t CXnStrassenMatrixComputer::TaskCount() const
{
    return m_multithreaded ? m_backend->ThreadCount() : 1;
}

int32_t XnWorthwhileTasks(int64_t multiplyAdds, int32_t threads)
{
    const int64_t worthwhile = std::max<int64_t>(1, multiplyAdds / kMinimumTaskMultiplyAdds);
    return int32_t(std::max<int64_t>(1, std::min<int64_t>(threads, worthwhile)));
}

int32_t CXnStrassenMatrixComputer::TaskCountFor(int64_t multiplyAdds, int64_t tiles) const
{
    return int32_t(std::max<int64_t>(
        1, std::min<int64_t>(XnWorthwhileTasks(multiplyAdds, TaskCount()), tiles)));
}

CXnErrorCode CXnStrassenMatrixComputer::OnEncode(const std::vector<CXnTensor*>& inputs,
                                                 const std::vector<CXnTensor*>& outputs,
                                                 const float* post, bool constantRight)
{
    m_wide = XnWideKernelsActive();
    const float* bias = inputs.size() > 2 ? static_cast<const float*>(inputs[2]->host) : nullptr;
    return Encode(Operand::Of(inputs[0]), Operand::Of(inputs[1]), Operand::Of(outputs[0]), bias,
                  post, 0, constantRight);
}

void CXnStrassenMatrixComputer::OnExecute() const
{
    for (const XnThreadTask& job : m_jobs)
        m_backend->ThreadPool()->Enqueue(job);
}

CXnErrorCode CXnStrassenMatrixComputer::Encode(const Operand& a, const Operand& b, const Operand& c,
                                               const float* bias, const float* post, int32_t depth,
                                               bool constantRight)
{
    // The split's additions are memory-bound; against the panel multiply they
    // cost more than the products they save, so only the exact path splits.
    if (!m_wide && depth < m_maximumDepth &&
        XnStrassenSplitPays(a.extent, b.extent, a.blocks, c.blocks))
        return EncodeLevel(a, b, c, bias, post, depth, constantRight);
    return EncodeDirect(a, b, c, bias, post, constantRight);
}

CXnErrorCode CXnStrassenMatrixComputer::EncodeLevel(const Operand& a, const Operand& b,
                                                    const Operand& c, const float* bias,
                                                    const float* post, int32_t depth,
                                                    bool constantRight)
{
    const SplitSizes s(a.extent, a.blocks, c.blocks);
    const int32_t lSub = s.lSub, eSub = s.eSub, hSub = s.hSub, lRows = 4 * lSub;

    // X holds three left-matrix differences and then A11 x B11; Y the
    // right-matrix differences.
    XnPlannedBuffer x(m_backend, {std::max(lSub, hSub), eSub, 4});
    XnPlannedBuffer y(m_backend, {hSub, lRows, kLanes});
    if (!x.acquired() || !y.acquired())
        return CXnErrorCode::OutOfMemory;
    const Operand xa = Operand::Dense(x.data(), lSub, eSub);
    const Operand xc = Operand::Dense(x.data(), hSub, eSub);
    const Operand yb = Operand::Dense(y.data(), hSub, lRows);

    const Operand a11 = a.Part(0, lSub, 0, eSub), a12 = a.Part(lSub, lSub, 0, eSub);
    const Operand a21 = a.Part(0, lSub, eSub, eSub), a22 = a.Part(lSub, lSub, eSub, eSub);
    const Operand b11 = b.Part(0, hSub, 0, lRows), b12 = b.Part(hSub, hSub, 0, lRows);
    const Operand b21 = b.Part(0, hSub, lRows, lRows), b22 = b.Part(hSub, hSub, lRows, lRows);
    const Operand c11 = c.Part(0, hSub, 0, eSub), c12 = c.Part(hSub, hSub, 0, eSub);
    const Operand c21 = c.Part(0, hSub, eSub, eSub), c22 = c.Part(hSub, hSub, eSub, eSub);

    // Each step's element-wise job, then its half-size product. With
    // P1 = A11 B11, P2 = A12 B21, P3 = S4 B22, P4 = A22 T4, P5 = S1 T1,
    // P6 = S2 T2, P7 = S3 T3: C11 = P1 + P2, C12 = P1 + P6 + P5 + P3,
    // C21 = P1 + P6 + P7 - P4, C22 = P1 + P6 + P7 + P5.
    struct Step {
        std::vector<RowOperation> rows;
        bool gather; // C12, C22, C21 gather P1 + P6 with P3, P5, P7; Y becomes T4
        Operand left, right, result;
    };
    const Step steps[] = {
        {{{xa, a11, a21, true}, {yb, b22, b12, true}}, false, xa, yb, c21},  // P7 = S3 T3
        {{{xa, a21, a22, false}, {yb, b12, b11, true}}, false, xa, yb, c22}, // P5 = S1 T1
        {{{xa, xa, a11, true}, {yb, b22, yb, true}}, false, xa, yb, c12},    // P6 = S2 T2
        {{{xa, a12, xa, true}}, false, xa, b22, c11},                        // P3 = S4 B22
        {{}, false, a11, b11, xc},                                           // P1
        {{}, true, a22, yb, c11},                                            // P4
        {{{c21, c21, c11, true}}, false, a12, b21, c11},                     // P2
    };
    for (const Step& step : steps) {
        if (step.gather)
            AddGatherJob(xc, c11, c12, c21, c22, {yb, yb, b21, true});
        if (!step.rows.empty())
            AddRowJob(step.rows);
        const CXnErrorCode code =
            Encode(step.left, step.right, step.result, nullptr, nullptr, depth + 1, false);
        if (code != CXnErrorCode::NoError)
            return code;
    }
    AddRowJob({{c11, c11, xc, false}});
    if (post && bias)
        AddBiasClampJob(c.Part(0, 2 * hSub, 0, 2 * eSub), bias, post);

    // The blocks and columns the halves leave over, each over the whole of
    // the other axis: the corner where they meet is computed twice alike.
    if (s.hRest > 0) {
        const CXnErrorCode code =
            EncodeDirect(a, b.Part(2 * hSub, b.blocks - 2 * hSub, 0, b.extent),
                         c.Part(2 * hSub, s.hRest, 0, c.extent),
                         bias ? bias + 2 * hSub * kLanes : nullptr, post, constantRight);
        if (code != CXnErrorCode::NoError)
            return code;
    }
    if (s.eRest > 0) {
        return EncodeDirect(a.Part(0, a.blocks, 2 * eSub, s.eRest), b,
                            c.Part(0, c.blocks, 2 * eSub, s.eRest), bias, post, constantRight);
    }
    return CXnErrorCode::NoError;
}

void CXnStrassenMatrixComputer::AddGatherJob(const Operand& p1, const Operand& c11,
                                             const Operand& c12, const Operand& c21,
                                             const Operand& c22, const RowOperation& then)
{
    const int32_t tasks = TaskCount();
    m_jobs.push_back({[=](int32_t t) {
                          for (int32_t r = t; r < c11.blocks; r += tasks) {
                              const float* v1 = p1.data + r * p1.stride;
                              const float* m11 = c11.data + r * c11.stride;
                              float* m12 = c12.data + r * c12.stride;
                              float* m21 = c21.data + r * c21.stride;
                              float* m22 = c22.data + r * c22.stride;
                              for (int64_t i = 0; i < int64_t(kLanes) * c11.extent; ++i) {
                                  const float u = v1[i] + m12[i]; // P1 + P6
                                  m12[i] = (u + m22[i]) + m11[i];
                                  m22[i] = m22[i] + (u + m21[i]);
                                  m21[i] = u + m21[i];
                              }
                          }
                          for (int32_t r = t; r < then.c.blocks; r += tasks)
                              then.Row(r);
                      },
                      tasks});
}

void CXnStrassenMatrixComputer::AddRowJob(std::vector<RowOperation> operations)
{
    const int32_t tasks = TaskCount();
    m_jobs.push_back({[operations = std::move(operations), tasks](int32_t t) {
                          for (const RowOperation& operation : operations) {
                              for (int32_t r = t; r < operation.c.blocks; r += tasks)
                                  operation.Row(r);
                          }
                      },
                      tasks});
}

void CXnStrassenMatrixComputer::AddBiasClampJob(const Operand& c, const float* bias,
                                                const float* post)
{
    const int32_t tasks = TaskCount();
    const std::array<float, 4> clamp{post[0], post[1], post[2], post[3]};
    const int stride = int(c.stride);
    if (tasks == 1) {
        m_jobs.push_back({[=](int32_t) {
                              AddBiasClampC4(c.data, c.data, bias, c.extent, stride, stride,
                                             c.blocks, clamp.data());
                          },
                          1});
        return;
    }
    m_jobs.push_back({[=](int32_t t) {
                          for (int32_t z = t; z < c.blocks; z += tasks) {
                              float* row = c.data + z * c.stride;
                              AddBiasClampC4(row, row, bias + kLanes * z, c.extent, stride, stride,
                                             1, clamp.data());
                          }
                      },
                      tasks});
}

CXnErrorCode CXnStrassenMatrixComputer::EncodeDirect(const Operand& a, const Operand& b,
                                                     const Operand& c, const float* bias,
                                                     const float* post, bool constantRight)
{
    if (m_wide)
        return EncodePanels(a, b, c, bias, post, constantRight);
    const int64_t e = a.extent, l = b.extent;
    const int64_t tileCount = e / kStrassenTile, rest = e % kStrassenTile;
    const int32_t tasks =
        TaskCountFor(e * l * std::min(b.blocks, c.blocks) * kLanes, tileCount + (rest > 0));
    XnPlannedBuffer packing(m_backend, {tasks, int32_t(l), kStrassenTile});
    if (!packing.acquired())
        return CXnErrorCode::OutOfMemory;
    float* areas = packing.data();
    const std::array<uint64_t, 6> parameters{
        uint64_t(rest * 4),
        uint64_t(l),
        uint64_t(std::min(kLanes * int64_t(b.blocks), kLanes * int64_t(c.blocks))),
        uint64_t(c.stride * 4),
        0,
        uint64_t((b.stride - l * kLanes) * 4)};
    const bool hasPost = post != nullptr;
    const std::array<float, 4> clamp =
        hasPost ? std::array<float, 4>{post[0], post[1], post[2], post[3]} : std::array<float, 4>{};
    const uint64_t sourceStride = uint64_t(a.stride / kLanes);
    m_jobs.push_back(
        {[=](int32_t t) {
             float* area = areas + t * l * kStrassenTile;
             const float* postStep = hasPost ? clamp.data() : nullptr;
             for (int64_t i = t; i < tileCount; i += tasks) {
                 PackTileE12(area, a.data + 4 * kStrassenTile * i, kStrassenTile, l, sourceStride);
                 MatMulTileFull(c.data + 4 * kStrassenTile * i, area, b.data, parameters.data(),
                                postStep, bias);
             }
             if (t == tasks - 1 && rest > 0) {
                 PackTileE12(area, a.data + 4 * kStrassenTile * tileCount, rest, l, sourceStride);
                 MatMulTileRemain(c.data + 4 * kStrassenTile * tileCount, area, b.data, rest,
                                  parameters.data(), postStep, bias);
             }
         },
         tasks});
    return CXnErrorCode::NoError;
}

// Where the panel multiply finds its operands. Column x of the tile starts
// at a + x * aColumnStride; with aRows that column is a row of A (k
// contiguous), else it is a vector of 4 k in blocks aBlockStride apart.
// Block y of B, row k at b + y * bBlockStride + k * bRowStride; block y,
// column x of C at c + y * cBlockStride + x * cColumnStride.
struct CXnStrassenMatrixComputer::PanelOperands {
    const float* a;
    int64_t e;
    bool aRows;
    int64_t aColumnStride;
    int64_t aBlockStride;
    const float* b;
    int64_t l;
    int64_t blocks;
    int64_t bBlockStride;
    int64_t bRowStride;
    float* c;
    int64_t cBlockStride;
    int64_t cColumnStride;
};

CXnErrorCode CXnStrassenMatrixComputer::EncodePanels(const Operand& a, const Operand& b,
                                                     const Operand& c, const float* bias,
                                                     const float* post, bool constantRight)
{
    const PanelOperands operands{a.data,   a.extent, false,
                                 kLanes,   a.stride, // A in blocks
                                 b.data,   b.extent, std::min(b.blocks, c.blocks),
                                 b.stride, kLanes,            // B in blocks
                                 c.data,   c.stride, kLanes}; // C in blocks
    return EncodePanelJobs(operands, bias, post, constantRight);
}

CXnErrorCode CXnStrassenMatrixComputer::OnEncodeRowMajor(const float* a, const float* b, float* c,
                                                         int32_t m, int32_t k, int32_t n,
                                                         bool constantRight)
{
    const PanelOperands operands{
        a, m,      true,       k,      0, // tile column x is row x of A
        b, k,      n / kLanes, kLanes, n, // block y of B is 4 columns of its rows
        c, kLanes, n};                    // likewise C
    return EncodePanelJobs(operands, nullptr, nullptr, constantRight);
}

CXnErrorCode CXnStrassenMatrixComputer::EncodePanelJobs(const PanelOperands& o, const float* bias,
                                                        const float* post, bool constantRight)
{
    const int64_t e = o.e, l = o.l, blocks = o.blocks;
    const int64_t panelCount = (blocks + 3) / 4;
    const int64_t tileCount = (e + kStrassenTile - 1) / kStrassenTile;
    const int32_t tasks = TaskCountFor(e * l * blocks * kLanes, tileCount);
    const float* bData = o.b;
    const uint64_t bBlockStride = uint64_t(o.bBlockStride), bRowStride = uint64_t(o.bRowStride);

    float* panels = nullptr;
    std::optional<XnPlannedBuffer> planned;
    if (constantRight) {
        m_constantPanels.emplace_back(new float[XnPanelFloats(uint64_t(l), uint64_t(blocks))]);
        panels = m_constantPanels.back().get();
        PackPanelsB16(panels, bData, uint64_t(l), uint64_t(blocks), bBlockStride, 0,
                      uint64_t(panelCount), bRowStride);
    }
    else {
        planned.emplace(m_backend, std::vector<int32_t>{int32_t(panelCount), int32_t(l),
                                                        int32_t(kXnPanelChannels)});
        if (!planned->acquired())
            return CXnErrorCode::OutOfMemory;
        panels = planned->data();
        const int32_t packTasks = int32_t(std::min<int64_t>(tasks, panelCount));
        m_jobs.push_back({[=](int32_t t) {
                              const int64_t first = panelCount * t / packTasks;
                              const int64_t end = panelCount * (t + 1) / packTasks;
                              PackPanelsB16(panels, bData, uint64_t(l), uint64_t(blocks),
                                            bBlockStride, uint64_t(first), uint64_t(end),
                                            bRowStride);
                          },
                          packTasks});
    }
    const int64_t panelBytes = std::max<int64_t>(1, l) * int64_t(kXnPanelChannels * sizeof(float));
    const int64_t sweepPanels = std::max<int64_t>(1, kSweepBytes / panelBytes);
    // With one sweep each tile is packed right before its multiply, while it
    // is still in the first-level cache. With several, every tile is packed
    // once up front, so that the sweeps read packed tiles in order instead
    // of gathering them from the strided left matrix again and again.
    const bool packAhead = sweepPanels < panelCount;
    XnPlannedBuffer packing(m_backend,
                            {packAhead ? int32_t(tileCount) : tasks, int32_t(l), kStrassenTile});
    if (!packing.acquired())
        return CXnErrorCode::OutOfMemory;
    float* areas = packing.data();
    const PanelOperands operands = o;
    const auto packTile = [=](float* area, int64_t i) {
        const float* source = operands.a + kStrassenTile * i * operands.aColumnStride;
        const auto columns = uint64_t(std::min<int64_t>(kStrassenTile, e - kStrassenTile * i));
        if (operands.aRows)
            PackTileE12FromRows(area, source, columns, uint64_t(l),
                                uint64_t(operands.aColumnStride));
        else
            PackTileE12(area, source, columns, uint64_t(l),
                        uint64_t(operands.aBlockStride / kLanes));
    };
    const bool hasPost = post != nullptr;
    const std::array<float, 4> clamp =
        hasPost ? std::array<float, 4>{post[0], post[1], post[2], post[3]} : std::array<float, 4>{};
    m_jobs.push_back({[=](int32_t t) {
                          const float* postStep = hasPost ? clamp.data() : nullptr;
                          // A task packs ahead only the tiles it multiplies
                          // itself, so no other task waits for them.
                          for (int64_t i = t; packAhead && i < tileCount; i += tasks)
                              packTile(areas + i * l * kStrassenTile, i);
                          for (int64_t p0 = 0; p0 < panelCount; p0 += sweepPanels) {
                              const int64_t first = 4 * p0;
                              const int64_t sweepBlocks = std::min(blocks - first, 4 * sweepPanels);
                              for (int64_t i = t; i < tileCount; i += tasks) {
                                  const int64_t columns =
                                      std::min<int64_t>(kStrassenTile, e - kStrassenTile * i);
                                  float* area = areas + (packAhead ? i : t) * l * kStrassenTile;
                                  if (!packAhead)
                                      packTile(area, i);
                                  MatMulTilePanels(operands.c + first * operands.cBlockStride +
                                                       kStrassenTile * i * operands.cColumnStride,
                                                   uint64_t(operands.cBlockStride), area,
                                                   uint64_t(columns), uint64_t(columns),
                                                   panels + p0 * l * kXnPanelChannels, uint64_t(l),
                                                   uint64_t(sweepBlocks), postStep,
                                                   bias ? bias + kLanes * first : nullptr,
                                                   uint64_t(operands.cColumnStride));
                              }
                          }
                      },
                      tasks});
    return CXnErrorCode::NoError;
}

XnTensorHolder XnMatrixView(const float* data, int32_t blocks, int64_t extent, int64_t stride)
{
    XnTensorHolder view(CXnTensor::Create({blocks, int32_t(extent), 4}, CXnElementType{},
                                          const_cast<float*>(data), CXnTensorLayout::NCHW));
    view->dim[0].stride = int32_t(stride);
    return view;
}
