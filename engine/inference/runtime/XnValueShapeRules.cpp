#include "engine/inference/runtime/XnValueShapeRules.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>

namespace {

const CXnElementType kInt32{CXnElementType::Int, 32, 1};

bool IsComparison(int32_t kind)
{
    switch (kind) {
    case xn::XnBinaryOpKind_Greater:
    case xn::XnBinaryOpKind_GreaterEqual:
    case xn::XnBinaryOpKind_Less:
    case xn::XnBinaryOpKind_Equal:
    case xn::XnBinaryOpKind_LessEqual:
    case xn::XnBinaryOpKind_NotEqual:
        return true;
    default:
        return false;
    }
}

// Sets `target`'s extent against `other`'s: equal stays, 1 gives the other.
bool Broadcast(int32_t* target, int32_t other)
{
    if (*target == other || other == 1)
        return true;
    if (*target != 1)
        return false;
    *target = other;
    return true;
}

// An output whose extents are the values of `values`, in `like`'s type and layout.
bool ShapeFromValues(const CXnTensor* values, const CXnTensor* like, CXnTensor* output)
{
    std::vector<int32_t> extents;
    return XnInputValues(values, &extents) && XnSetOutput(output, extents, like);
}

} // namespace

bool CXnArgMaxSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnArgMaxParams(), "XnArgMaxParams");
    if (!params || !XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    CXnTensor::CopyShape(input, output, true);
    if (input->layout == CXnTensorLayout::NC4HW4) {
        output->type = CXnElementType{};
        const int32_t h = params->output_values() ? 2 * params->top_count() : params->top_count();
        if (input->dim[3].extent >= 2)
            output->dim[3].extent = h;
        else if (input->dim[2].extent < 2)
            output->dim[1].extent = h;
        else
            output->dim[2].extent = h;
        return true;
    }
    int32_t axis = params->axis();
    if (axis < 0)
        axis += input->dimensions;
    if (axis < 0 || axis >= input->dimensions) {
        EkDebugLogError("ArgMax: axis %d outside the rank %d", params->axis(), input->dimensions);
        return false;
    }
    std::vector<int32_t> extents = input->shape();
    extents.erase(extents.begin() + axis);
    XnSetExtents(output, extents);
    output->type = kInt32;
    return true;
}

bool CXnCastSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    CXnTensor* output = outputs[0];
    CXnTensor::CopyShape(inputs[0], output, true);
    if (op->type() == XnOpType_FloatToInt8) {
        output->type = CXnElementType{CXnElementType::Int, 8, 1};
    }
    else if (op->type() == XnOpType_Int8ToFloat) {
        output->type = CXnElementType{};
    }
    else {
        const auto* params = XnRequireParams(op, op->params_as_XnCastParams(), "XnCastParams");
        if (!params)
            return false;
        XnSetElementTypeFromDataType(output, params->data_type());
    }
    return true;
}

bool CXnConstSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>&,
                                         const std::vector<CXnTensor*>& outputs) const
{
    const auto* content = XnRequireParams(op, op->params_as_XnTensorContent(), "XnTensorContent");
    if (!content || outputs.empty())
        return false;
    CXnTensor* output = outputs[0];
    const auto* dims = content->dims();
    if (!XnSetExtents(output, dims ? std::vector<int32_t>(dims->begin(), dims->end())
                                   : std::vector<int32_t>()))
        return false;
    XnSetElementTypeFromDataType(output, content->data_type());
    output->layout = XnLayoutFromDataFormat(content->data_format());
    return true;
}

bool CXnBinarySizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnBinaryOpParams(), "XnBinaryOpParams");
    if (!params || inputs.size() < 2 || outputs.empty())
        return false;
    CXnTensor* output = outputs[0];
    if (IsComparison(params->kind()))
        output->type.code = CXnElementType::Int;
    else
        output->type = inputs[0]->type;
    if (inputs[0]->type != inputs[1]->type) {
        EkDebugLogError("Error for binary op: input0's type != input1's type");
        return false;
    }
    const bool firstSmaller = inputs[0]->dimensions < inputs[1]->dimensions;
    const CXnTensor* small = firstSmaller ? inputs[0] : inputs[1];
    const CXnTensor* large = firstSmaller ? inputs[1] : inputs[0];
    CXnTensor::CopyShape(large, output, true);
    if (small->dimensions == 0 || small->shape() == large->shape())
        return true;
    const int offset = large->dimensions - small->dimensions;
    for (int i = 0; i < small->dimensions; ++i) {
        int32_t& extent = output->dim[offset + i].extent;
        const int32_t largeExtent = extent;
        if (!Broadcast(&extent, small->dim[i].extent)) {
            EkDebugLogError("Don't support broadcast for binaryOp, i0=%d, i1=%d\n", largeExtent,
                            small->dim[i].extent);
            return false;
        }
    }
    return true;
}

bool CXnMatMulSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    const auto* params = XnRequireParams(op, op->params_as_XnMatMulParams(), "XnMatMulParams");
    if (!params || inputs.size() < 2 || outputs.empty())
        return false;
    const CXnTensor* a = inputs[0];
    const CXnTensor* b = inputs[1];
    const int d = a->dimensions;
    const int c = b->dimensions;
    if (d < 2 || c < 2) {
        EkDebugLogError("MatMul: operands need 2 dimensions (%d, %d)", d, c);
        return false;
    }
    CXnTensor* output = outputs[0];
    output->type = a->type;
    const bool ta = params->transpose_a();
    const bool tb = params->transpose_b();
    if ((ta ? a->dim[d - 2].extent : a->dim[d - 1].extent) !=
        (tb ? b->dim[c - 1].extent : b->dim[c - 2].extent))
        return false;
    const CXnTensor* longer = c > d ? b : a;
    const CXnTensor* other = c > d ? a : b;
    const int rank = std::max(d, c);
    CXnTensor::CopyShape(longer, output, false);
    const int offset = rank - other->dimensions;
    for (int i = 0; i < other->dimensions - 2; ++i) {
        int32_t& extent = output->dim[offset + i].extent;
        const int32_t outputExtent = extent;
        if (!Broadcast(&extent, other->dim[i].extent)) {
            EkDebugLogError("Don't support broadcast for MatMulOp, i0=%d, i1=%d", outputExtent,
                            other->dim[i].extent);
            return false;
        }
    }
    output->dim[rank - 2].extent = ta ? a->dim[d - 1].extent : a->dim[d - 2].extent;
    output->dim[rank - 1].extent = tb ? b->dim[c - 2].extent : b->dim[c - 1].extent;
    output->layout = a->layout;
    return true;
}

bool CXnReductionSizeComputer::OnComputeSize(const xn::Op* op,
                                             const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs) const
{
    const auto* params =
        XnRequireParams(op, op->params_as_XnReductionParams(), "XnReductionParams");
    if (!params || !XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    output->type = input->type;
    output->layout = input->layout;
    if (!params->axes() && inputs.size() == 1) {
        output->dimensions = 0;
        return true;
    }
    std::vector<int32_t> axes;
    if (params->axes())
        axes.assign(params->axes()->begin(), params->axes()->end());
    else if (!XnInputValues(inputs[1], &axes, inputs[1]->elementSize()))
        return false;
    for (int32_t& axis : axes) {
        if (axis >= input->dimensions) {
            EkDebugLogError("Reduction: axis %d outside the rank %d", axis, input->dimensions);
            return false;
        }
        if (axis == -1)
            axis = input->dimensions - 1;
    }
    std::vector<int32_t> extents;
    for (int i = 0; i < input->dimensions; ++i) {
        if (std::find(axes.begin(), axes.end(), i) == axes.end())
            extents.push_back(input->dim[i].extent);
        else if (params->keep_dims())
            extents.push_back(1);
    }
    XnSetExtents(output, extents);
    return true;
}

bool CXnNonMaxSuppressionV2SizeComputer::OnComputeSize(const xn::Op*,
                                                       const std::vector<CXnTensor*>& inputs,
                                                       const std::vector<CXnTensor*>& outputs) const
{
    std::vector<int32_t> limit;
    if (inputs.size() < 3 || outputs.empty() || !XnInputValues(inputs[2], &limit, 1))
        return false;
    CXnTensor* output = outputs[0];
    XnSetExtents(output, {std::min(inputs[0]->dim[0].extent, limit[0])});
    output->type = kInt32;
    output->layout = inputs[0]->layout;
    return true;
}

bool CXnShapeSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    CXnTensor* output = outputs[0];
    const CXnTensor* input = inputs[0];
    XnSetExtents(output, {input->layout == CXnTensorLayout::NC4HW4 ? 4 : input->dimensions});
    output->type = kInt32;
    output->layout = XnLayoutFromDataFormat(op->default_format());
    return true;
}

bool CXnRankSizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>&,
                                        const std::vector<CXnTensor*>& outputs) const
{
    if (outputs.empty())
        return false;
    outputs[0]->dimensions = 0;
    outputs[0]->type = kInt32;
    outputs[0]->layout = CXnTensorLayout::NHWC;
    return true;
}

bool CXnScatterNdSizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.size() < 3 || outputs.empty())
        return false;
    const CXnTensor* indices = inputs[0];
    const CXnTensor* updates = inputs[1];
    const CXnTensor* shape = inputs[2];
    if (shape->dimensions != 1) {
        CEkDebugLogMessage(EkLogCritical) << "shape rank should be one";
        return false;
    }
    for (int i = 0; i < indices->dimensions - 1; ++i) {
        if (updates->dim[i].extent != indices->dim[i].extent) {
            CEkDebugLogMessage(EkLogCritical) << "indices shape does not match updates";
            return false;
        }
    }
    if (shape->dim[0].extent != updates->dimensions) {
        CEkDebugLogMessage(EkLogCritical) << "updates dimension should be equal to given shape";
        return false;
    }
    return ShapeFromValues(shape, updates, outputs[0]);
}

bool CXnFillSizeComputer::OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.size() < 2 || outputs.empty())
        return false;
    return ShapeFromValues(inputs[0], inputs[1], outputs[0]);
}

void XnRegisterValueShapeRules(CXnSizeComputerRegistry& registry)
{
    registry.Insert(new CXnArgMaxSizeComputer, XnOpType_ArgMax);
    registry.Insert(new CXnArgMaxSizeComputer, XnOpType_ArgMin);
    registry.Insert(new CXnCastSizeComputer, XnOpType_Cast);
    registry.Insert(new CXnCastSizeComputer, XnOpType_FloatToInt8);
    registry.Insert(new CXnCastSizeComputer, XnOpType_Int8ToFloat);
    registry.Insert(new CXnConstSizeComputer, XnOpType_Const);
    registry.Insert(new CXnConstSizeComputer, XnOpType_TrainableParam);
    registry.Insert(new CXnBinarySizeComputer, XnOpType_BinaryOp);
    registry.Insert(new CXnMatMulSizeComputer, XnOpType_MatMul);
    registry.Insert(new CXnReductionSizeComputer, XnOpType_Reduction);
    registry.Insert(new CXnNonMaxSuppressionV2SizeComputer, XnOpType_NonMaxSuppressionV2);
    registry.Insert(new CXnShapeSizeComputer, XnOpType_Shape);
    registry.Insert(new CXnRankSizeComputer, XnOpType_Rank);
    registry.Insert(new CXnScatterNdSizeComputer, XnOpType_ScatterNd);
    registry.Insert(new CXnFillSizeComputer, XnOpType_Fill);
}
