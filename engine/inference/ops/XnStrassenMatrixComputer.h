#pragma once

#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnRefCountedObjBase.h"
#include "engine/inference/runtime/XnSchedule.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include <cstdint>
#include <memory>
#include <vector>

class CXnCpuBackend;

// C = A x B (+ bias, clamped) on matrices in the packed 4-lane arrangement
// of the tile multiply, planned at resize and replayed at execution. With e
// columns, reduction length l and h output channels, the operands are float
// tensors of three dimensions whose dimension-0 stride may exceed the dense
// one (views into larger matrices):
//   A {ceil(l/4), e, 4}: (column x, k) at (k/4) * sA + 4x + k % 4
//   B {ceil(h/4), l, 4}: (k, channel y) at (y/4) * sB + 4k + y % 4
//   C {ceil(h/4), e, 4}: (column x, channel y) at (y/4) * sC + 4x + y % 4
//   bias {ceil(h/4), 1, 4}
// On the exact path large products are split recursively by the Winograd
// form of Strassen's algorithm (seven half-size products, fifteen block
// additions) while the saved multiplications outweigh the extra additions;
// the rest goes to the 12-column tile multiply. The wide path multiplies
// directly against panels of B (XnPanelKernels.h).
class CXnStrassenMatrixComputer : public CXnRefCountedObjBase {
public:
    // With `multithreaded` every job runs as the backend's thread count of
    // tasks, otherwise as one, so that owners may run several computers side
    // by side on the pool. The backend is not counted.
    CXnStrassenMatrixComputer(CXnBackend* backend, bool multithreaded, int32_t maximumDepth);

    // Appends the jobs of C = A x B for inputs {A, B} or {A, B, bias} and
    // outputs {C}; the bias is added and the result clamped to
    // [post[2], post[3]] when both a bias and `post` (4 floats) are given.
    // OutOfMemory when a temporary cannot be planned. The operands' memory
    // must stay where it is until the last OnExecute. With `constantRight`
    // B already holds what every execution will multiply by, so the wide
    // path lays it out into panels once, here, instead of at each execution.
    // The path (exact or wide) is chosen here.
    CXnErrorCode OnEncode(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const float* post,
                          bool constantRight = false);
    // C = A x B for row-major A (m x k), B (k x n) and C (m x n) on the wide
    // path, n a multiple of 4: tiles are packed straight from A's rows,
    // panels from B's rows, and the sums stored into C's rows, with no
    // packed copies of the matrices in between. The sums are those of
    // OnEncode's wide path. Only where XnWideKernelsActive().
    CXnErrorCode OnEncodeRowMajor(const float* a, const float* b, float* c, int32_t m, int32_t k,
                                  int32_t n, bool constantRight);
    // Runs the jobs in order on the backend's pool.
    void OnExecute() const;
    void OnReset()
    {
        m_jobs.clear();
        m_constantPanels.clear();
    }

protected:
    ~CXnStrassenMatrixComputer() override = default;

private:
    struct Operand;
    struct RowOperation;
    struct PanelOperands;

    CXnErrorCode Encode(const Operand& a, const Operand& b, const Operand& c, const float* bias,
                        const float* post, int32_t depth, bool constantRight);
    CXnErrorCode EncodeLevel(const Operand& a, const Operand& b, const Operand& c,
                             const float* bias, const float* post, int32_t depth,
                             bool constantRight);
    CXnErrorCode EncodeDirect(const Operand& a, const Operand& b, const Operand& c,
                              const float* bias, const float* post, bool constantRight);
    CXnErrorCode EncodePanels(const Operand& a, const Operand& b, const Operand& c,
                              const float* bias, const float* post, bool constantRight);
    CXnErrorCode EncodePanelJobs(const PanelOperands& o, const float* bias, const float* post,
                                 bool constantRight);
    void AddRowJob(std::vector<RowOperation> operations);
    void AddGatherJob(const Operand& p1, const Operand& c11, const Operand& c12, const Operand& c21,
                      const Operand& c22, const RowOperation& then);
    void AddBiasClampJob(const Operand& c, const float* bias, const float* post);
    int32_t TaskCount() const;
    int32_t TaskCountFor(int64_t multiplyAdds, int64_t tiles) const;

    std::vector<XnThreadTask> m_jobs;
    // Panels of constant right matrices, laid out at encoding.
    std::vector<std::unique_ptr<float[]>> m_constantPanels;
    bool m_wide = false;
    const int32_t m_maximumDepth;
    const bool m_multithreaded;
    CXnCpuBackend* m_backend;
};

// The cost rule of one Strassen level for a product of e columns, reduction
// length l (lBlocks blocks of 4) and hBlocks output blocks: true when the
// halves exist, l is a multiple of 8 and the multiplications saved outweigh
// the additions.
bool XnStrassenSplitPays(int32_t e, int32_t l, int32_t lBlocks, int32_t hBlocks);

// How many of `threads` tasks a product of `multiplyAdds` is worth: each
// task gets at least a cache-sized block of work, so no thread is woken for
// less than its waking costs.
int32_t XnWorthwhileTasks(int64_t multiplyAdds, int32_t threads);

// An operand of the computer over float memory owned elsewhere: `blocks`
// rows of `extent` vectors of 4, row r at data + r * stride floats.
XnTensorHolder XnMatrixView(const float* data, int32_t blocks, int64_t extent, int64_t stride);
