/*
 * Reorders the axes of 32-bit elements by walking the output in its own axis order and reading the
 * input through permuted strides. OnExecute first looks for orders that leave the memory order as
 * it is and hands them to the byte copy; the rest go through five nested loops. The element width
 * is checked in the creator, through XnMovesWords, and OnExecute relies on that when it treats the
 * data as words.
 */
#include "engine/inference/ops/XnCpuTranspose.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuReshape.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>

namespace {

constexpr int kMaxTransposeDimensions = 5;

// Whether the order keeps the memory order: the axes of extent above 1
// appear in increasing input order.
bool KeepsMemoryOrder(const CXnTensor* input, const int32_t* order, int count)
{
    // Extent-1 axes are skipped because their index is only ever 0 and adds nothing to an offset.
    // For input {2, 1, 3}, order {1, 0, 2} passes, while {2, 1, 0} fails when axis 0 follows axis
    // 2.
    int32_t previous = -1;
    for (int i = 0; i < count; ++i) {
        if (input->dim[order[i]].extent == 1)
            continue;
        if (order[i] < previous)
            return false;
        previous = order[i];
    }
    return true;
}

} // namespace

bool XnMovesWords(const std::vector<CXnTensor*>& inputs, const char* opName)
{
    // An empty input list is refused as well, before inputs[0] is read.
    if (!inputs.empty() && inputs[0]->type.bytes() == 4)
        return true;
    EkDebugLogError("%s: only 4-byte elements are moved", opName);
    return false;
}

CXnErrorCode CXnCpuTranspose::OnExecute(const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    // The order is read on each run, not at creation, so its host data must be ready by execute.
    const int32_t* order = static_cast<const int32_t*>(inputs[1]->host);
    const int n = output->dimensions;
    const int listed = std::min(input->dimensions, inputs[1]->dim[0].extent);
    bool identity = true;
    for (int i = 0; i < listed; ++i)
        identity = identity && order[i] == i;
    // Tested ahead of the limit on dimensions, so a 6-dimensional order that keeps the memory
    // order still succeeds.
    if (input->dimensions < 2 || identity || KeepsMemoryOrder(input, order, n)) {
        XnCopyTensorBytes(input, output);
        return CXnErrorCode::NoError;
    }
    if (n > kMaxTransposeDimensions) {
        EkDebugLogError("Transpose only support dimension <= 5!");
        return CXnErrorCode::NotSupported;
    }
    // Five loops, the missing leading ones of extent 1.
    int32_t extent[kMaxTransposeDimensions], inStride[kMaxTransposeDimensions],
        outStride[kMaxTransposeDimensions];
    // With n = 3, lead is 2: loops 0 and 1 run once and loops 2 to 4 carry output axes 0 to 2.
    const int lead = kMaxTransposeDimensions - n;
    for (int k = 0; k < kMaxTransposeDimensions; ++k) {
        const bool real = k >= lead;
        extent[k] = real ? output->dim[k - lead].extent : 1;
        outStride[k] = real ? output->dim[k - lead].stride : 0;
        // Strides count elements, as they are added to uint32_t pointers. Input {2, 3} with
        // strides {3, 1} and order {1, 0} gets an inner input stride of 3, so words 0, 3, 1, 4, 2,
        // 5 are read in turn.
        inStride[k] = real ? input->dim[order[k - lead]].stride : 0;
    }
    const uint32_t* source = static_cast<const uint32_t*>(input->host);
    uint32_t* destination = static_cast<uint32_t*>(output->host);
    const int32_t inner = extent[4];
    const int64_t innerIn = inStride[4];
    const int64_t innerOut = outStride[4];
    for (int32_t i0 = 0; i0 < extent[0]; ++i0)
        for (int32_t i1 = 0; i1 < extent[1]; ++i1)
            for (int32_t i2 = 0; i2 < extent[2]; ++i2)
                for (int32_t i3 = 0; i3 < extent[3]; ++i3) {
                    const uint32_t* in = source + int64_t(i0) * inStride[0] +
                                         int64_t(i1) * inStride[1] + int64_t(i2) * inStride[2] +
                                         int64_t(i3) * inStride[3];
                    uint32_t* out = destination + int64_t(i0) * outStride[0] +
                                    int64_t(i1) * outStride[1] + int64_t(i2) * outStride[2] +
                                    int64_t(i3) * outStride[3];
                    int32_t i4 = 0;
                    // Four words per pass, then a tail of up to three: inner 7 does one pass and
                    // leaves i4 = 4, 5 and 6.
                    for (; i4 + 4 <= inner; i4 += 4) {
                        out[i4 * innerOut] = in[i4 * innerIn];
                        out[(i4 + 1) * innerOut] = in[(i4 + 1) * innerIn];
                        out[(i4 + 2) * innerOut] = in[(i4 + 2) * innerIn];
                        out[(i4 + 3) * innerOut] = in[(i4 + 3) * innerIn];
                    }
                    for (; i4 < inner; ++i4)
                        out[i4 * innerOut] = in[i4 * innerIn];
                }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuTransposeeCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                                const std::vector<CXnTensor*>&, const xn::Op*,
                                                CXnBackend* backend) const
{
    // OnExecute reads inputs[1] without a check of its own, so two inputs are required here.
    if (inputs.size() < 2 || !XnMovesWords(inputs, "Transpose"))
        return nullptr;
    return new CXnCpuTranspose(backend);
}
