#include "engine/inference/runtime/XnLayoutShapeRules.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace {

std::vector<int32_t> ListOf(const flatbuffers::Vector<int32_t>* list)
{
    return list ? std::vector<int32_t>(list->begin(), list->end()) : std::vector<int32_t>();
}

// Each axis once and inside [0, rank).
bool DistinctAxesBelow(const std::vector<int32_t>& axes, int32_t rank)
{
    std::set<int32_t> seen;
    for (const int32_t axis : axes) {
        if (axis < 0 || axis >= rank || !seen.insert(axis).second)
            return false;
    }
    return true;
}

bool EntriesBelow(const std::vector<int32_t>& entries, int32_t rank)
{
    return std::all_of(entries.begin(), entries.end(),
                       [rank](int32_t e) { return e >= 0 && e < rank; });
}

// A negative axis counts from the end; false when it lies outside the rank.
bool NormalizeAxis(int32_t* axis, int32_t rank)
{
    if (*axis < 0)
        *axis += rank;
    return *axis >= 0 && *axis < rank;
}

// Output `index` takes the input's shape, element type and layout.
void ShapeLike(const CXnTensor* input, CXnTensor* output)
{
    CXnTensor::CopyShape(input, output, true);
    output->type = input->type;
}

// The product of extents, or false when it leaves 64 bits.
bool Product(const std::vector<int32_t>& extents, int64_t* product)
{
    *product = 1;
    for (const int32_t extent : extents)
        if (__builtin_mul_overflow(*product, int64_t(extent), product))
            return false;
    return true;
}

} // namespace

bool CXnReshapeSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    output->type = input->type;
    std::vector<int32_t> target;
    if (inputs.size() == 1) {
        const auto* params =
            XnRequireParams(op, op->params_as_XnReshapeParams(), "XnReshapeParams");
        if (!params || !params->dims())
            return false;
        target = ListOf(params->dims());
    }
    else {
        if (!XnInputValues(inputs[1], &target))
            return false;
        if (input->layout == CXnTensorLayout::NC4HW4 &&
            inputs[1]->layout == CXnTensorLayout::NHWC) {
            if (target.size() != 4) {
                EkDebugLogError("Reshape: a packed-order shape needs 4 values, not %d",
                                int(target.size()));
                return false;
            }
            target = {target[0], target[3], target[1], target[2]};
        }
    }
    std::vector<int32_t> extents(target.size());
    int inferred = -1;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] == -1) {
            extents[i] = 1;
            inferred = int(i);
        }
        else if (target[i] == 0) {
            if (int(i) >= input->dimensions)
                return false;
            extents[i] = input->dim[i].extent;
        }
        else {
            extents[i] = target[i];
        }
    }
    int64_t inputCount, outputCount;
    if (!Product(input->shape(), &inputCount) || !Product(extents, &outputCount)) {
        EkDebugLogError("Reshape error: the extents multiply past 64 bits");
        return false;
    }
    if (inferred >= 0) {
        if (outputCount == 0) {
            EkDebugLogError("Reshape error: the known extents multiply to 0");
            return false;
        }
        const int64_t inferredExtent = inputCount / outputCount;
        if (inferredExtent > std::numeric_limits<int32_t>::max() ||
            inferredExtent < std::numeric_limits<int32_t>::min()) {
            EkDebugLogError("Reshape error: the inferred extent leaves 32 bits");
            return false;
        }
        extents[size_t(inferred)] = int32_t(inferredExtent);
        outputCount *= inferredExtent;
    }
    if (inputCount != outputCount) {
        EkDebugLogError("Reshape error: %d -> %d!", int32_t(inputCount), int32_t(outputCount));
        return false;
    }
    if (!XnSetExtents(output, extents))
        return false;
    output->layout = input->layout;
    return true;
}

bool CXnSqueezeSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnSqueezeParams(), "XnSqueezeParams");
    if (!params || !XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    std::vector<int32_t> axes = ListOf(params->axes());
    if (!DistinctAxesBelow(axes, input->dimensions)) {
        EkDebugLogError("Squeeze: axes repeated or outside the rank %d", input->dimensions);
        return false;
    }
    if (axes.empty()) {
        for (int i = 0; i < input->dimensions; ++i) {
            if (input->dim[i].extent == 1)
                axes.push_back(i);
        }
    }
    std::vector<int32_t> extents;
    for (int i = 0; i < input->dimensions; ++i) {
        if (std::find(axes.begin(), axes.end(), i) == axes.end())
            extents.push_back(input->dim[i].extent);
    }
    return XnSetOutput(outputs[0], extents, input);
}

bool CXnUnSqueezeSizeComputer::OnComputeSize(const xn::Op* op,
                                             const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnSqueezeParams(), "XnSqueezeParams");
    if (!params || !XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    const std::vector<int32_t> axes = ListOf(params->axes());
    const int32_t rank = input->dimensions + int32_t(axes.size());
    if (!DistinctAxesBelow(axes, rank)) {
        EkDebugLogError("Unsqueeze: axes repeated or outside the rank %d", rank);
        return false;
    }
    std::vector<int32_t> extents;
    int next = 0;
    for (int32_t i = 0; i < rank; ++i) {
        const bool inserted = std::find(axes.begin(), axes.end(), i) != axes.end();
        extents.push_back(inserted ? 1 : input->dim[next++].extent);
    }
    return XnSetOutput(outputs[0], extents, input);
}

bool CXnTransposeSizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.size() < 2 || outputs.empty())
        return false;
    const CXnTensor* input = inputs[0];
    const CXnElementType int32{CXnElementType::Int, 32, 1};
    std::vector<int32_t> order;
    if (inputs[1]->type != int32 || !XnInputValues(inputs[1], &order) ||
        int32_t(order.size()) != input->dimensions || !EntriesBelow(order, input->dimensions)) {
        EkDebugLogError("Transpose: the permutation does not fit the rank %d", input->dimensions);
        return false;
    }
    CXnTensor* output = outputs[0];
    ShapeLike(input, output);
    for (size_t i = 0; i < order.size(); ++i)
        output->dim[i].extent = input->dim[order[i]].extent;
    return true;
}

bool CXnPermuteSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnPermuteParams(), "XnPermuteParams");
    if (!params || !params->dims() || !XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    const std::vector<int32_t> order = ListOf(params->dims());
    if (!EntriesBelow(order, input->dimensions) ||
        order.size() > size_t(CXnTensor::kMaxDimensions)) {
        EkDebugLogError("Permute: the axis order does not fit the rank %d", input->dimensions);
        return false;
    }
    CXnTensor* output = outputs[0];
    output->dimensions = int32_t(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        output->dim[i].extent = input->dim[order[i]].extent;
    output->type = input->type;
    output->layout = input->layout;
    return true;
}

bool CXnConcatSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    int32_t axis = 0;
    if (op->type() == XnOpType_Concat) {
        const auto* params = op->params_as_XnAxisParams();
        axis = params ? params->axis() : 0;
    }
    else if (op->type() == XnOpType_QuantizedConcat) {
        const auto* params = op->params_as_XnQuantizedConcatParams();
        axis = params ? params->axis() : 0;
    }
    CXnTensor* output = outputs[0];
    const auto first = std::find_if(inputs.begin(), inputs.end(),
                                    [](const CXnTensor* t) { return t->dimensions > 0; });
    if (first == inputs.end())
        return false;
    CXnTensor::CopyShape(*first, output, false);
    output->type = (*first)->type;
    if (!NormalizeAxis(&axis, output->dimensions)) {
        EkDebugLogError("Concat: axis outside the rank %d", output->dimensions);
        return false;
    }
    int64_t sum = 0;
    for (const CXnTensor* input : inputs) {
        if (input->dimensions == 0)
            continue;
        output->type = input->type;
        for (int i = 0; i < output->dimensions; ++i) {
            if (i != axis && input->dim[i].extent != output->dim[i].extent) {
                EkDebugLogError("Error for concat size of op %s, %d input not match output!",
                                op->name() ? op->name()->c_str() : "", i);
                return false;
            }
        }
        sum += input->dim[axis].extent;
    }
    output->dim[axis].extent = int32_t(sum);
    output->layout = inputs[0]->layout;
    return true;
}

bool CXnSliceSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnSliceParams(), "XnSliceParams");
    if (!params || !params->slice_points() || !XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    int32_t axis = params->axis();
    const std::vector<int32_t> points = ListOf(params->slice_points());
    const size_t count = outputs.size();
    if (!NormalizeAxis(&axis, input->dimensions) || points.empty())
        return false;
    const int32_t extent = input->dim[axis].extent;
    // Every output must get a part: no more outputs than the rule writes.
    auto setAxis = [&](size_t i, int32_t value) {
        ShapeLike(input, outputs[i]);
        outputs[i]->dim[axis].extent = value;
    };
    if (params->split_mode() && points.size() == 1) {
        if (points[0] < 1 || count > size_t(points[0]))
            return false;
        for (size_t i = 0; i < count; ++i)
            setAxis(i, extent / int32_t(std::min<size_t>(count, size_t(points[0]))));
    }
    else if (params->split_mode()) {
        if (count > points.size())
            return false;
        int marked = -1;
        int64_t sum = 0;
        for (size_t i = 0; i < count; ++i) {
            if (points[i] == -1) {
                if (marked >= 0)
                    return false;
                marked = int(i);
                setAxis(i, 0);
                continue;
            }
            setAxis(i, points[i]);
            sum += points[i];
        }
        if (marked >= 0)
            outputs[size_t(marked)]->dim[axis].extent = int32_t(extent - sum);
    }
    else {
        if (count != points.size() + 1)
            return false;
        int32_t previous = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            setAxis(i, points[i] - previous);
            previous = points[i];
        }
        setAxis(points.size(), extent - previous);
    }
    return true;
}

bool CXnStridedSliceComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                            const std::vector<CXnTensor*>& outputs) const
{
    const auto* params =
        XnRequireParams(op, op->params_as_XnStridedSliceParams(), "XnStridedSliceParams");
    if (!params || inputs.size() < 4 || outputs.empty())
        return false;
    const CXnTensor* data = inputs[0];
    if (data->dimensions == 0)
        return false;
    if (data->dimensions >= 5) {
        EkDebugLogError("Error for StridedSliceComputer: inputDimension>=5: %d", data->dimensions);
        return false;
    }
    std::vector<int32_t> begin, end, strides;
    if (!XnInputValues(inputs[1], &begin))
        return false;
    const int64_t n = int64_t(begin.size());
    if (n > data->dimensions || !XnInputValues(inputs[2], &end, n) ||
        !XnInputValues(inputs[3], &strides, n))
        return false;
    std::vector<int32_t> extents;
    for (int i = 0; i < n; ++i) {
        const int32_t k = data->dim[i].extent;
        const uint32_t bit = 1u << i;
        int32_t b = 0, e = k;
        if (!(params->begin_mask() & bit)) {
            b = std::min(std::max(begin[i], -k), k - 1);
            b += b < 0 ? k : 0;
        }
        if (!(params->end_mask() & bit)) {
            e = std::min(std::max(end[i], -k - 1), k);
            e += e < 0 ? k : 0;
        }
        const bool shrink = params->shrink_mask() & bit;
        int32_t s = shrink ? 1 : strides[i];
        if (s == 0) {
            EkDebugLogError("StridedSlice: stride 0 at position %d", i);
            return false;
        }
        if (e < b) {
            if (s < 0) {
                std::swap(b, e);
                s = -s;
            }
            else {
                e = b;
            }
        }
        if (!shrink)
            extents.push_back((e - b - 1) / s + 1);
    }
    for (int i = int(n); i < data->dimensions; ++i)
        extents.push_back(data->dim[i].extent);
    return XnSetOutput(outputs[0], extents, data);
}

bool CXnGatherSizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.size() < 2 || outputs.empty() || inputs[0]->dimensions < 1)
        return false;
    const CXnTensor* params = inputs[0];
    std::vector<int32_t> extents = inputs[1]->shape();
    for (int i = 1; i < params->dimensions; ++i)
        extents.push_back(params->dim[i].extent);
    return XnSetOutput(outputs[0], extents, params);
}

bool CXnGatherV2SizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>& inputs,
                                            const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.size() < 2 || outputs.empty())
        return false;
    const CXnTensor* params = inputs[0];
    int32_t axis = 0;
    if (inputs.size() == 3) {
        std::vector<int32_t> values;
        if (!XnInputValues(inputs[2], &values, 1))
            return false;
        axis = values[0];
    }
    if (!NormalizeAxis(&axis, params->dimensions)) {
        EkDebugLogError("GatherV2: axis outside the rank %d", params->dimensions);
        return false;
    }
    std::vector<int32_t> extents;
    for (int i = 0; i < axis; ++i)
        extents.push_back(params->dim[i].extent);
    for (const int32_t extent : inputs[1]->shape())
        extents.push_back(extent);
    for (int i = axis + 1; i < params->dimensions; ++i)
        extents.push_back(params->dim[i].extent);
    return XnSetOutput(outputs[0], extents, params);
}

bool CXnPaddingSizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.size() < 2 || inputs.size() > 3 || outputs.size() != 1) {
        EkDebugLogError("Padding inputs or outputs number error: %d -> %d", int(inputs.size()),
                        int(outputs.size()));
        return false;
    }
    const CXnTensor* data = inputs[0];
    CXnTensor* output = outputs[0];
    ShapeLike(data, output);
    std::vector<int32_t> pads;
    if (inputs[1]->elementSize() < 2 * int64_t(data->dimensions) ||
        !XnInputValues(inputs[1], &pads, 2 * int64_t(data->dimensions))) {
        EkDebugLogError("Padding blob size not match output's dimension");
        return false;
    }
    for (int i = 0; i < data->dimensions; ++i)
        output->dim[i].extent = data->dim[i].extent + pads[2 * i] + pads[2 * i + 1];
    return true;
}

void XnRegisterLayoutShapeRules(CXnSizeComputerRegistry& registry)
{
    registry.Insert(new CXnReshapeSizeComputer, XnOpType_Reshape);
    registry.Insert(new CXnSqueezeSizeComputer, XnOpType_Squeeze);
    registry.Insert(new CXnUnSqueezeSizeComputer, XnOpType_Unsqueeze);
    registry.Insert(new CXnTransposeSizeComputer, XnOpType_Transpose);
    registry.Insert(new CXnPermuteSizeComputer, XnOpType_Permute);
    registry.Insert(new CXnConcatSizeComputer, XnOpType_Concat);
    registry.Insert(new CXnConcatSizeComputer, XnOpType_QuantizedConcat);
    registry.Insert(new CXnSliceSizeComputer, XnOpType_Slice);
    registry.Insert(new CXnStridedSliceComputer, XnOpType_StridedSlice);
    registry.Insert(new CXnGatherSizeComputer, XnOpType_Gather);
    registry.Insert(new CXnGatherV2SizeComputer, XnOpType_GatherV2);
    registry.Insert(new CXnPaddingSizeComputer, XnOpType_Padding);
}
