/*
 * Holds two ops that build their output from small inputs. ScatterNd zeroes the output, then reads
 * one index tuple at a time, turns it into an element offset and adds the matching slice of
 * updates there. Fill repeats the bytes of a single value over the whole output. Both work on the
 * calling thread.
 */
#include "engine/inference/ops/XnCpuScatterNd.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstring>
#include <vector>

namespace {

// Adding rather than assigning makes tuples that name the same place sum up: updates 2 and 5 at
// one index leave 7.
template <typename Value>
void AddSlice(Value* output, const Value* update, int64_t length)
{
    for (int64_t j = 0; j < length; ++j)
        output[j] += update[j];
}

} // namespace

CXnErrorCode CXnCpuScatterNd::OnExecute(const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* indices = inputs[0];
    const CXnTensor* updates = inputs[1];
    CXnTensor* output = outputs[0];
    // Slices are added onto the output, so it has to start at zero; places no tuple names stay
    // zero.
    std::memset(output->host, 0, size_t(output->size()));
    const bool isInt = updates->type == CXnElementType{CXnElementType::Int, 32, 1};
    const bool isFloat = updates->type == CXnElementType{};
    if (!isInt && !isFloat) {
        CEkDebugLogMessage(EkLogCritical)
            << "ScatterNd support data type: " << updates->type.code << "\n";
        return CXnErrorCode::NotSupported;
    }
    if (indices->type.bytes() != 4) {
        EkDebugLogError("ScatterNd: the indices are not 32-bit integers");
        return CXnErrorCode::InvalidInput;
    }
    const int32_t rank = indices->dimensions;
    const int32_t depth = rank > 0 ? indices->dim[rank - 1].extent : 0;
    // Without a usable tuple length nothing is scattered, and the op succeeds with an all-zero
    // output.
    if (depth <= 0 || depth > output->dimensions)
        return CXnErrorCode::NoError;
    // The update extents from place rank - 1 on form one slice. Indices {2, 1} with updates {2, 3}
    // give slices of 3 elements; a product over no extents leaves 1, a single element per tuple.
    int64_t slice = 1;
    for (int i = rank - 1; i < updates->dimensions; ++i)
        slice *= updates->dim[i].extent;
    // Row-major steps of the first `depth` output dimensions.
    std::vector<int64_t> steps(size_t(depth), 1);
    // For an output {4, 3, 2} and depth 2 the steps are 6 and 2, so tuple (1, 2) starts at element
    // 10.
    for (int i = depth - 1; i >= 0; --i)
        for (int k = i + 1; k < output->dimensions; ++k)
            steps[size_t(i)] *= output->dim[k].extent;
    const int64_t tuples = indices->elementSize() / depth;
    const int64_t outputCount = output->elementSize();
    const auto* index = static_cast<const int32_t*>(indices->host);
    // The second condition stops the loop once the updates have no full slice left.
    for (int64_t t = 0; t < tuples && (t + 1) * slice <= updates->elementSize(); ++t) {
        int64_t offset = 0;
        bool inside = true;
        for (int i = 0; i < depth; ++i) {
            const int32_t value = index[t * depth + i];
            // Each coordinate is checked by itself, since a bad one could still add up to an
            // offset within the output. Negative values are not counted from the end.
            inside = inside && value >= 0 && value < output->dim[i].extent;
            offset += int64_t(value) * steps[size_t(i)];
        }
        // The end of the slice is checked as well as its start; a refused tuple is skipped and the
        // rest still apply.
        if (!inside || offset + slice > outputCount) {
            EkDebugLogError("ScatterNd: index tuple %lld lies outside the output, skipped",
                            static_cast<long long>(t));
            continue;
        }
        if (isInt)
            AddSlice(static_cast<int32_t*>(output->host) + offset,
                     static_cast<const int32_t*>(updates->host) + t * slice, slice);
        else
            AddSlice(static_cast<float*>(output->host) + offset,
                     static_cast<const float*>(updates->host) + t * slice, slice);
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuFill::OnExecute(const std::vector<CXnTensor*>& inputs,
                                   const std::vector<CXnTensor*>& outputs)
{
    CXnTensor* output = outputs[0];
    const int64_t width = output->type.bytes();
    // The input count is tested before the value is touched. A longer value is accepted, and its
    // first element is used.
    if (inputs.size() < 2 || inputs[1]->size() < width) {
        EkDebugLogError("Fill: no value of the output's element size");
        return CXnErrorCode::InvalidInput;
    }
    auto* destination = static_cast<uint8_t*>(output->host);
    const int64_t count = output->elementSize();
    // Copying bytes serves any element type of that width without a case for each; a count of 0
    // writes nothing.
    for (int64_t k = 0; k < count; ++k)
        std::memcpy(destination + k * width, inputs[1]->host, size_t(width));
    return CXnErrorCode::NoError;
}

void XnRegisterScatterFillOps()
{
    CXnCpuBackend::AddCreator(XnOpType_ScatterNd, new CXnCpuScatterNdCreator);
    CXnCpuBackend::AddCreator(XnOpType_Fill, new CXnCpuFillCreator);
}
