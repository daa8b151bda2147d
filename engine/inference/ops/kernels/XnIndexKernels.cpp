/*
 * Computes the index geometry that other kernels loop over: tile sizes, broadcast strides and
 * reduction steps. A reduction gathers its axes from the second input or the op's parameters,
 * sorts them, and merges neighbours into steps meant to run in order. Each step is measured on the
 * shape left by the steps before it.
 */
#include "engine/inference/ops/kernels/XnIndexKernels.h"

#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>

void PackedTileSize(int* e, int* l, int* h)
{
    *e = 12;
    *l = 1;
    *h = 4;
}

int LcmFourUnits(int a)
{
    // Remainder 3 needs its own case because dividing by it would be wrong: 7 stays 7. Otherwise 8
    // gives 2, 6 gives 3 and 5 gives 5.
    switch (a % 4) {
    case 0:
        return a / 4;
    case 3:
        return a;
    default:
        return a / (a % 4);
    }
}

void ComputeBroadcastStrides(int32_t outExtents[6], int32_t outStrides[6], int32_t in0Strides[6],
                             int32_t in1Strides[6], const CXnTensor* input0,
                             const CXnTensor* input1, const CXnTensor* output)
{
    const int rank = output->dimensions;
    const CXnTensor* inputs[2] = {input0, input1};
    int32_t* inputStrides[2] = {in0Strides, in1Strides};
    for (int d = 0; d < 6; ++d) {
        const bool inside = d < rank;
        outExtents[d] = inside ? output->dim[d].extent : 1;
        outStrides[d] = inside ? output->dim[d].stride : 0;
        for (int k = 0; k < 2; ++k) {
            // Aligns shapes at their last dimension: with output rank 4 and input rank 2, d = 2
            // maps to j = 0 and d = 0 to j = -2, which repeats.
            const int j = inputs[k]->dimensions - rank + d;
            // The tests on inside and j run first, so dim[j] is read only for a dimension the
            // input has.
            const bool repeated = !inside || j < 0 || inputs[k]->dim[j].extent == 1;
            inputStrides[k][d] = repeated ? 0 : inputs[k]->dim[j].stride;
        }
    }
}

namespace {

// Shape arithmetic is 32-bit; products wrap rather than overflow.
int32_t Product(const std::vector<int32_t>& extents, size_t begin, size_t end)
{
    // An empty range yields 1, which gives the innermost and outermost axes their inside or
    // outside count.
    uint32_t product = 1;
    for (size_t i = begin; i < end; ++i)
        product *= uint32_t(extents[i]);
    return int32_t(product);
}

std::vector<int32_t> Extents(const CXnTensor* tensor)
{
    std::vector<int32_t> extents;
    for (int i = 0; i < tensor->dimensions; ++i)
        extents.push_back(tensor->dim[i].extent);
    return extents;
}

std::vector<int32_t> ReducedAxes(const std::vector<CXnTensor*>& inputs, const xn::Op* op)
{
    std::vector<int32_t> axes;
    // A second input takes precedence over the op's parameters, even when it has no host data; the
    // list is then empty.
    if (inputs.size() >= 2) {
        const std::vector<int32_t> extents = Extents(inputs[1]);
        const auto* values = static_cast<const int32_t*>(inputs[1]->host);
        for (int32_t i = 0, n = values ? Product(extents, 0, extents.size()) : 0; i < n; ++i)
            axes.push_back(values[i]);
        return axes;
    }
    const xn::XnReductionParams* params = op ? op->params_as_XnReductionParams() : nullptr;
    if (params && params->axes())
        axes.assign(params->axes()->begin(), params->axes()->end());
    return axes;
}

} // namespace

std::vector<XnReduceDim> ComputeReduceDims(const std::vector<CXnTensor*>& inputs, const xn::Op* op)
{
    const std::vector<int32_t> extents = Extents(inputs[0]);
    const int32_t rank = int32_t(extents.size());
    const int32_t total = Product(extents, 0, extents.size());
    std::vector<int32_t> axes = ReducedAxes(inputs, op);
    // No axes means reduce everything, as one step over all elements.
    if (axes.empty())
        return {{1, total, 1}};
    for (int32_t& axis : axes) {
        if (axis < 0)
            axis += rank;
    }
    std::sort(axes.begin(), axes.end());

    std::vector<int32_t> working = extents;
    std::vector<XnReduceDim> steps;
    for (size_t i = 0; i < axes.size();) {
        const int32_t start = axes[i];
        size_t next = i + 1;
        // Duplicates end a run: axes {1, 1} form two runs, and the second sees extent 1 and is
        // dropped. The comparison is 64-bit so the + 1 cannot overflow.
        while (next < axes.size() && int64_t(axes[next]) == int64_t(axes[next - 1]) + 1)
            ++next;
        const int32_t length = int32_t(next - i);
        i = next;
        // The axes are sorted, so every later run starts beyond the rank too.
        if (start >= rank)
            break;
        if (start < 0)
            continue; // an axis below the rank reduces nothing
        const size_t end = size_t(std::min(start + length, rank));
        const XnReduceDim step{Product(working, end, working.size()),
                               Product(working, size_t(start), end),
                               Product(working, 0, size_t(start))};
        // Reduced axes count as 1 from here on. For extents {2, 3, 4} and axes {0, 2} the steps
        // are {12, 2, 1} and then {1, 4, 3}, with outside 3 rather than 6.
        std::fill(working.begin() + start, working.begin() + long(end), 1);
        if (step.axis != 1)
            steps.push_back(step);
    }
    // Axes were given but nothing shrinks, so a single step over one element keeps the list from
    // being empty.
    if (steps.empty())
        return {{total, 1, 1}};
    return steps;
}
