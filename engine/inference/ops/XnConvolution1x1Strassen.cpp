/*
 * Computes 1x1 convolutions as matrix products cut into units that the thread pool runs side by
 * side. The constructor packs the weights; each resize picks the left and result matrices, cuts
 * the product and encodes one computer per non-empty unit against fixed addresses. Execution then
 * gathers the input if needed, runs the units and copies the result back. It works on the pointers
 * stored by the latest resize, so a resize must have succeeded first and the tensors' memory must
 * still be where it was then.
 */
#include "engine/inference/ops/XnConvolution1x1Strassen.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/XnStrassenMatrixComputer.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnBufferAllocator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnSchedule.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

namespace {

constexpr int32_t kMaximumDepth = 5;

// The output positions o along one axis whose sample o * stride - pad lies
// inside [0, input): the first and the count (0 when there is none).
std::pair<int64_t, int64_t> SampledRange(int32_t stride, int32_t pad, int32_t input, int32_t output)
{
    // Rounds pad / stride up; a pad of 0 or less already samples at or past 0 from o = 0. With
    // stride 2, pad 1, input 5 and output 3, first is 1 (o = 0 would sample -1), reach is 5, last
    // is 2 and the count is 2, sampling 1 and 3.
    const int64_t first = pad > 0 ? (int64_t(pad) + stride - 1) / stride : 0;
    const int64_t reach = int64_t(input) + pad - 1; // the largest o * stride that samples inside
    // Needed because division truncates towards zero: input 3, pad -4 and stride 3 give a reach of
    // -2, and -2 / 3 = 0 would count o = 0, which samples 4.
    if (reach < 0)
        return {first, 0};
    const int64_t last = std::min<int64_t>(output - 1, reach / stride);
    return {first, std::max<int64_t>(0, last - first + 1)};
}

} // namespace

struct CXnConvolution1x1Strassen::Unit {
    ~Unit()
    {
        if (computer)
            computer->release();
    }
    // Null for a unit with nothing to do.
    CXnStrassenMatrixComputer* computer = nullptr;
};

XnUnitSplit XnSplitUnits(int64_t columns, int32_t outputBlocks, int32_t threads)
{
    XnUnitSplit split;
    if (int64_t(threads) * 12 * 8 < columns && outputBlocks < columns) {
        split.byColumns = true;
        // Rounded up, so the last unit is the short one: 1001 columns on 4 threads give 251, 251,
        // 251 and 248.
        const int64_t width = (columns + threads - 1) / threads;
        for (int64_t j = 0; j < threads; ++j)
            split.units.emplace_back(j * width, std::min(columns, (j + 1) * width) - j * width);
        return split;
    }
    // Needs at least one block and one thread, as the width divides by the unit count. The width
    // rounds down and the last unit takes the rest: 10 blocks on 4 threads give 2, 2, 2 and 4.
    const int32_t units = std::min(outputBlocks, threads);
    const int32_t width = outputBlocks / units;
    for (int32_t i = 0; i < units; ++i)
        split.units.emplace_back(i * width, i == units - 1 ? outputBlocks - i * width : width);
    return split;
}

CXnConvolution1x1Strassen::CXnConvolution1x1Strassen(const xn::XnConvolutionGeometry* geometry,
                                                     CXnBackend* backend, const float* weights,
                                                     int64_t weightCount, const float* biases,
                                                     int64_t biasCount)
    : CXnCpuConvolution(geometry, backend), m_packed(backend, weightCount, 1, biases, biasCount)
{
    if (!m_packed.acquired()) {
        EkDebugLogError("Not Enough Memory");
        valid = 0;
        return;
    }
    // Packed once for the object's life; EncodeUnits relies on each output block taking 4 *
    // inputChannels floats.
    PackC4ByLayout(m_packed.weightData(), weights, int(biasCount), m_packed.inputChannels(), 1);
}

CXnErrorCode CXnConvolution1x1Strassen::OnResize(const std::vector<CXnTensor*>& inputs,
                                                 const std::vector<CXnTensor*>& outputs,
                                                 const xn::Op* op)
{
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    if (!m_packed.Fits(inputs[0], outputs[0]))
        return CXnErrorCode::InvalidInput;
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    // Drops the computers of the previous plan, which hold addresses and sizes that may no longer
    // apply.
    m_units.clear();
    m_preTransform = nullptr;
    m_batch = input.batch;
    m_outputBlocks = output.blocks();
    m_plane = output.plane();
    const int64_t columns = input.batch * m_plane;
    // Without a batch, pads, strides or a change of extents the input is
    // the left matrix and the output the result as they stand.
    m_needsTransform = input.batch > 1 || m_padX != 0 || m_padY != 0 || m_geometry.strideX != 1 ||
                       m_geometry.strideY != 1 || input.height != output.height ||
                       input.width != output.width;

    auto* cpu = static_cast<CXnCpuBackend*>(backend());
    float* leftMatrix = static_cast<float*>(inputs[0]->host);
    float* resultMatrix = static_cast<float*>(outputs[0]->host);
    // Both holders live until this method returns, so they span EncodeUnits and the computers plan
    // their own memory while the two matrices are still held. Only the raw addresses are kept for
    // OnExecute.
    std::optional<XnPlannedBuffer> result, left;
    if (m_needsTransform) {
        result.emplace(cpu, std::vector<int32_t>{output.blocks(), int32_t(columns), 4});
        left.emplace(cpu, std::vector<int32_t>{input.blocks(), int32_t(columns), 4});
        if (!result->acquired() || !left->acquired())
            return CXnErrorCode::OutOfMemory;
        leftMatrix = m_transformedInput = left->data();
        resultMatrix = m_transformedOutput = result->data();
        m_preTransform = ChoosePreTransform(input, output);
    }
    // The cost passed is the plain product's number of multiplications: 1024 columns, 16 input
    // channels and 8 output blocks make 1024 * 16 * 8 * 4 = 524288.
    const int32_t threads = XnWorthwhileTasks(
        columns * input.channels * int64_t(output.blocks()) * 4, cpu->ThreadCount());
    const CXnErrorCode code =
        EncodeUnits(XnSplitUnits(columns, output.blocks(), threads), leftMatrix, resultMatrix,
                    columns, input.channels, output.blocks());
    // Reached when encoding fails too, which is why the code is stored first and returned after.
    cpu->GetAllocator(CXnStorageKind::Dynamic)->EndGroups();
    return code;
}

CXnErrorCode CXnConvolution1x1Strassen::EncodeUnits(const XnUnitSplit& split, float* left,
                                                    float* result, int64_t columns,
                                                    int32_t inputChannels, int32_t outputBlocks)
{
    CXnBufferAllocator* allocator = backend()->GetAllocator(CXnStorageKind::Dynamic);
    const std::array<float, 4> post = GetPostParameters();
    const int32_t inputBlocks = (inputChannels + 3) / 4;
    const float* weights = m_packed.weightData();
    const auto* biases = static_cast<const float*>(m_packed.biases()->host);
    for (const auto& [first, count] : split.units) {
        // Added before the count is tested, so an empty unit keeps its slot with a null computer,
        // which OnExecute skips.
        m_units.push_back(std::make_unique<Unit>());
        if (count <= 0)
            continue;
        XnTensorHolder input, weight, bias, output;
        if (split.byColumns) {
            // A slice of columns keeps the row stride of the whole matrix, 4 * columns, and starts
            // 4 * first floats into each row. Weights and biases are shared whole by all units,
            // and the output slices do not overlap.
            input = XnMatrixView(left + 4 * first, inputBlocks, count, 4 * columns);
            weight = XnMatrixView(weights, outputBlocks, inputChannels, 4 * inputChannels);
            bias = XnMatrixView(biases, outputBlocks, 1, 4);
            output = XnMatrixView(result + 4 * first, outputBlocks, count, 4 * columns);
        }
        else {
            const int32_t blocks = int32_t(count);
            input = XnMatrixView(left, inputBlocks, columns, 4 * columns);
            // Here the left matrix is shared and the rest is offset by blocks: with first = 2 and
            // 16 input channels the weights start at float 128 and the biases at 8.
            weight = XnMatrixView(weights + first * inputChannels * 4, blocks, inputChannels,
                                  4 * inputChannels);
            bias = XnMatrixView(biases + 4 * first, blocks, 1, 4);
            output = XnMatrixView(result + 4 * first * columns, blocks, columns, 4 * columns);
        }
        // Memory one unit's plan frees is never handed to another unit's:
        // the units run at the same time.
        auto* computer = new CXnStrassenMatrixComputer(backend(), false, kMaximumDepth);
        // Stored before encoding, so that the unit releases the computer even if OnEncode fails.
        m_units.back()->computer = computer;
        allocator->BeginGroup();
        const CXnErrorCode code = computer->OnEncode({input.get(), weight.get(), bias.get()},
                                                     {output.get()}, post.data(), true);
        // Closed before the code is looked at, so an error does not leave the group open.
        allocator->EndGroup();
        if (code != CXnErrorCode::NoError)
            return code;
    }
    return CXnErrorCode::NoError;
}

CXnConvolution1x1Strassen::PreTransform
CXnConvolution1x1Strassen::ChoosePreTransform(const XnPlaneExtents& input,
                                              const XnPlaneExtents& output)
{
    // The geometry is copied into locals because the returned function runs later, in OnExecute,
    // and captures these values rather than reading the members again.
    const int64_t inputPlane = input.plane(), plane = output.plane();
    const int64_t columns = input.batch * plane;
    const int32_t blocks = input.blocks(), batch = input.batch;
    const int32_t inputWidth = input.width, inputHeight = input.height;
    const int32_t outputWidth = output.width;
    const int32_t padX = m_padX, padY = m_padY;
    const int32_t strideX = m_geometry.strideX, strideY = m_geometry.strideY;
    // One task per input channel block z, each over every batch item n:
    // `step` gets item n block z of the input and of the left matrix.
    auto* pool = static_cast<CXnCpuBackend*>(backend())->ThreadPool();
    // The input is ordered by item, then block; the matrix by block, then item. With 2 items, 3
    // blocks and planes of 10, item 1 block 1 is read at float (3 + 1) * 40 = 160 and written at 1
    // * 80 + 40 = 120. The inner lambda captures by reference, so it relies on Enqueue returning
    // only after its tasks are done.
    const auto perBlock = [=](bool zeroFirst, std::function<void(const float*, float*)> step) {
        return [=](const float* in, float* matrix) {
            pool->Enqueue(
                [&](int32_t z) {
                    // Cleared once for all items of the block, before the first step: the steps
                    // write only sampled positions, and the buffer may hold other data from an
                    // earlier use.
                    if (zeroFirst)
                        std::memset(matrix + z * columns * 4, 0,
                                    size_t(columns) * 4 * sizeof(float));
                    for (int64_t n = 0; n < batch; ++n)
                        step(in + (n * blocks + z) * inputPlane * 4,
                             matrix + z * columns * 4 + n * plane * 4);
                },
                blocks);
        };
    };

    const bool unitStrides = strideX == 1 && strideY == 1;
    if (unitStrides && padX == 0 && padY == 0 && input.height == output.height &&
        input.width == output.width) {
        // Batch reorder: the items side by side.
        return perBlock(false, [=](const float* item, float* target) {
            std::memcpy(target, item, size_t(plane) * 4 * sizeof(float));
        });
    }
    // The extents are tested because the copy writes whole input rows: a smaller output would
    // overrun its row or plane. An input width of 4 with pad 1 and output width 6 fills columns 1
    // to 4 and leaves 0 and 5 zero.
    if (unitStrides && padX >= 0 && padY >= 0 && output.width >= int64_t(padX) + inputWidth &&
        output.height >= int64_t(padY) + inputHeight) {
        // Padded copy: the rows shifted into a zero border.
        return perBlock(true, [=](const float* item, float* target) {
            for (int64_t r = 0; r < inputHeight; ++r)
                std::memcpy(target + ((r + padY) * outputWidth + padX) * 4,
                            item + r * inputWidth * 4, size_t(inputWidth) * 4 * sizeof(float));
        });
    }
    // General sampling: every stride, pad and extent; positions that sample
    // outside the input stay 0.
    // Plain variables: a C++17 lambda cannot capture structured bindings.
    int64_t firstRow, rowCount, firstColumn, columnCount;
    std::tie(firstRow, rowCount) = SampledRange(strideY, padY, inputHeight, output.height);
    std::tie(firstColumn, columnCount) = SampledRange(strideX, padX, inputWidth, outputWidth);
    return perBlock(true, [=](const float* item, float* target) {
        // No column samples inside, so the zeros stand; an empty row range needs no test, as the
        // loop below does not run.
        if (columnCount == 0)
            return;
        // The input column sampled by the first valid output column: stride 2 and pad 1 give
        // firstColumn 1 and ix 1. From there the source advances by strideX pixels and the target
        // by one.
        const int64_t ix = firstColumn * strideX - padX;
        for (int64_t oy = firstRow; oy < firstRow + rowCount; ++oy) {
            const int64_t iy = oy * strideY - padY;
            CopyC4BlocksStrided(item + (iy * inputWidth + ix) * 4,
                                target + (oy * outputWidth + firstColumn) * 4, 4 * strideX, 4,
                                int(columnCount));
        }
    });
}

void CXnConvolution1x1Strassen::CopyBack(const float* result, float* output) const
{
    const int64_t plane = m_plane, columns = m_batch * m_plane;
    const int32_t blocks = m_outputBlocks, batch = m_batch;
    static_cast<CXnCpuBackend*>(backend())->ThreadPool()->Enqueue(
        [=](int32_t z) {
            // Undoes the side-by-side layout: row z of the result holds block z of every item in
            // turn, while the output keeps each item's blocks together.
            for (int64_t n = 0; n < batch; ++n)
                std::memcpy(output + (n * blocks + z) * plane * 4,
                            result + z * columns * 4 + n * plane * 4,
                            size_t(plane) * 4 * sizeof(float));
        },
        blocks);
}

CXnErrorCode CXnConvolution1x1Strassen::OnExecute(const std::vector<CXnTensor*>& inputs,
                                                  const std::vector<CXnTensor*>& outputs)
{
    // The three stages depend on one another: the units read the gathered matrix, and the
    // copy-back reads what all units have written.
    if (m_needsTransform)
        m_preTransform(static_cast<const float*>(inputs[0]->host), m_transformedInput);
    const int32_t units = int32_t(m_units.size());
    const auto runUnit = [this](int32_t t) {
        if (const CXnStrassenMatrixComputer* computer = m_units[size_t(t)]->computer)
            computer->OnExecute();
    };
    static_cast<CXnCpuBackend*>(backend())->ThreadPool()->Enqueue(runUnit, units);
    if (m_needsTransform)
        CopyBack(m_transformedOutput, static_cast<float*>(outputs[0]->host));
    return CXnErrorCode::NoError;
}
