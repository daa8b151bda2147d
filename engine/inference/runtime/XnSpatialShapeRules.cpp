#include "engine/inference/runtime/XnSpatialShapeRules.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cmath>

namespace {

bool Packed(const CXnTensor* tensor)
{
    return tensor->layout == CXnTensorLayout::NC4HW4;
}

// Padded extents from a pad list (top, left, bottom, right) or twice the
// single pads; false for a list of fewer than four entries.
bool PaddedExtents(const flatbuffers::Vector<int32_t>* pads, int32_t padX, int32_t padY,
                   int32_t height, int32_t width, int32_t* paddedHeight, int32_t* paddedWidth)
{
    if (pads && pads->size() < 4)
        return false;
    if (pads) {
        *paddedHeight = height + pads->Get(0) + pads->Get(2);
        *paddedWidth = width + pads->Get(1) + pads->Get(3);
    }
    else {
        *paddedHeight = height + 2 * padY;
        *paddedWidth = width + 2 * padX;
    }
    return true;
}

// Height and width dimensions by layout group: channel last N, H, W, C.
int HeightIndex(const CXnTensor* tensor)
{
    return XnIsChannelLast(tensor->layout) ? 1 : 2;
}
int WidthIndex(const CXnTensor* tensor)
{
    return XnIsChannelLast(tensor->layout) ? 2 : 3;
}

// The block values and four pads of a space/batch op, or false after a log
// line when they are missing, too few or a block is 0.
bool SpaceBatchValues(const xn::Op* op, std::vector<int32_t>* blocks,
                      const flatbuffers::Vector<int32_t>** pads)
{
    const auto* params =
        XnRequireParams(op, op->params_as_XnSpaceBatchParams(), "XnSpaceBatchParams");
    if (!params)
        return false;
    const xn::XnTensorContent* blockShape = params->block_shape();
    const xn::XnTensorContent* paddings = params->paddings();
    const auto* values = blockShape ? blockShape->int32s() : nullptr;
    const auto* dims = blockShape ? blockShape->dims() : nullptr;
    *pads = paddings ? paddings->int32s() : nullptr;
    const int64_t count = dims && dims->size() > 0 ? dims->Get(0) : -1;
    bool usable =
        values && count >= 2 && count <= int64_t(values->size()) && *pads && (*pads)->size() >= 4;
    for (int64_t i = 0; usable && i < count; ++i) {
        blocks->push_back(values->Get(flatbuffers::uoffset_t(i)));
        usable = blocks->back() > 0;
    }
    if (!usable) {
        EkDebugLogError("Can't compute size for %d, name=%s: bad blocks or paddings!", op->type(),
                        op->name() ? op->name()->c_str() : "");
    }
    return usable;
}

void WriteSpaceBatchOutput(const CXnTensor* input, CXnTensor* output, int32_t batch, int32_t height,
                           int32_t width)
{
    output->dimensions = input->dimensions;
    output->dim[0].extent = batch;
    output->dim[1].extent = input->channel();
    output->dim[2].extent = height;
    output->dim[3].extent = width;
    output->type = input->type;
    output->layout = CXnTensorLayout::NC4HW4;
}

} // namespace

bool CXnConvolutionSizeComputer::OnComputeSize(const xn::Op* op,
                                               const std::vector<CXnTensor*>& inputs,
                                               const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs) || !Packed(inputs[0]))
        return false;
    const auto* params =
        XnRequireParams(op, op->params_as_XnConvolutionParams(), "XnConvolutionParams");
    const xn::XnConvolutionGeometry* geometry = params ? params->geometry() : nullptr;
    if (!XnRequireParams(op, geometry, "XnConvolutionGeometry"))
        return false;
    const CXnTensor* input = inputs[0];
    if (input->dimensions < 4 || input->dim[3].extent < 1 || input->dim[2].extent < 1)
        return false;
    const int32_t height = input->dim[2].extent;
    const int32_t width = input->dim[3].extent;
    if (geometry->input_count() > 0 && geometry->input_count() != input->dim[1].extent &&
        op->type() == XnOpType_Convolution) {
        EkDebugLogError(
            "Error for compute convolution shape, need channel = %d, input channel = %d",
            geometry->input_count(), input->dim[1].extent);
        return false;
    }
    const int32_t strideX = geometry->stride_x();
    const int32_t strideY = geometry->stride_y();
    if (strideX < 1 || strideY < 1)
        return false;
    const int32_t kernelX = (geometry->kernel_x() - 1) * geometry->dilate_x() + 1;
    const int32_t kernelY = (geometry->kernel_y() - 1) * geometry->dilate_y() + 1;
    int32_t outHeight, outWidth;
    switch (geometry->pad_mode()) {
    case xn::XnPadMode_Same:
        outHeight = (height + strideY - 1) / strideY;
        outWidth = (width + strideX - 1) / strideX;
        break;
    case xn::XnPadMode_Valid:
        outHeight = (height - kernelY + strideY) / strideY;
        outWidth = (width - kernelX + strideX) / strideX;
        break;
    default: {
        int32_t paddedHeight, paddedWidth;
        if (!PaddedExtents(geometry->pads(), geometry->pad_x(), geometry->pad_y(), height, width,
                           &paddedHeight, &paddedWidth))
            return false;
        outHeight = (paddedHeight - kernelY) / strideY + 1;
        outWidth = (paddedWidth - kernelX) / strideX + 1;
    }
    }
    CXnTensor* output = outputs[0];
    output->dimensions = input->dimensions;
    output->dim[0].extent = input->dim[0].extent;
    output->dim[1].extent = geometry->output_count();
    output->dim[2].extent = outHeight;
    output->dim[3].extent = outWidth;
    output->type = input->type;
    output->layout = CXnTensorLayout::NC4HW4;
    return true;
}

bool CXnPoolSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    CXnTensor::CopyShape(input, output, false);
    const auto* params = XnRequireParams(op, op->params_as_XnPoolParams(), "XnPoolParams");
    if (!params || !Packed(input))
        return false;
    int32_t outWidth = 1, outHeight = 1;
    if (!params->is_global()) {
        const auto mode = params->pad_mode();
        if (mode != xn::XnPadMode_Explicit && (params->pad_x() != 0 || params->pad_y() != 0)) {
            EkDebugLogError("tensorflow mode pool should not have explicit pad value!");
            return false;
        }
        int32_t paddedHeight, paddedWidth;
        if (!PaddedExtents(params->pads(), params->pad_x(), params->pad_y(), input->dim[2].extent,
                           input->dim[3].extent, &paddedHeight, &paddedWidth))
            return false;
        const int32_t kernelX = std::min(params->kernel_x(), paddedWidth);
        const int32_t kernelY = std::min(params->kernel_y(), paddedHeight);
        const int32_t strideX = params->stride_x();
        const int32_t strideY = params->stride_y();
        if (strideX < 1 || strideY < 1) {
            EkDebugLogError("Can't compute size for %d, name=%s: pooling stride below 1!",
                            op->type(), op->name() ? op->name()->c_str() : "");
            return false;
        }
        if (mode == xn::XnPadMode_Same) {
            outWidth = (paddedWidth + strideX - 1) / strideX;
            outHeight = (paddedHeight + strideY - 1) / strideY;
        }
        else if (mode == xn::XnPadMode_Valid) {
            outWidth = (paddedWidth - kernelX + strideX) / strideX;
            outHeight = (paddedHeight - kernelY + strideY) / strideY;
        }
        else if (params->round_up()) {
            outWidth = (paddedWidth - kernelX + strideX - 1) / strideX + 1;
            outHeight = (paddedHeight - kernelY + strideY - 1) / strideY + 1;
        }
        else {
            outWidth = (paddedWidth - kernelX) / strideX + 1;
            outHeight = (paddedHeight - kernelY) / strideY + 1;
        }
        if (outWidth < 1 || outHeight < 1)
            return false;
    }
    output->dim[3].extent = outWidth;
    output->dim[2].extent = outHeight;
    output->layout = CXnTensorLayout::NC4HW4;
    output->type = input->type;
    return true;
}

bool CXnInterpSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    CXnTensor::CopyShape(input, output, true);
    output->type = input->type;
    const CXnTensor* sizes = inputs.size() > 1 ? inputs[1] : nullptr;
    if (sizes && !sizes->host) {
        EkDebugLogError("Can't compute size for %d, name=%s: sizes without values!", op->type(),
                        op->name() ? op->name()->c_str() : "");
        return false;
    }
    const int32_t height = input->dim[HeightIndex(input)].extent;
    const int32_t width = input->dim[WidthIndex(input)].extent;
    int32_t outWidth, outHeight;
    if (inputs.size() == 2 && sizes->dimensions > 0 && sizes->dim[0].extent == input->dimensions) {
        const auto* values = static_cast<const int32_t*>(sizes->host);
        for (int i = 2; i < input->dimensions; ++i)
            output->dim[i].extent = values[i];
        return true;
    }
    if (inputs.size() == 1) {
        const auto* params = XnRequireParams(op, op->params_as_XnInterpParams(), "XnInterpParams");
        if (!params)
            return false;
        outWidth = params->output_width();
        outHeight = params->output_height();
        if (outWidth == 0 || outHeight == 0) {
            outWidth = int32_t(float(width) * params->width_scale());
            outHeight = int32_t(float(height) * params->height_scale());
        }
    }
    else {
        if (sizes->dimensions < 1 || sizes->dim[0].extent != 2) {
            EkDebugLogError("Tensorflow's interp's shape should be length two\n");
            return false;
        }
        if (sizes->type.code == CXnElementType::Float) {
            const auto* values = static_cast<const float*>(sizes->host);
            outHeight = int32_t(values[0]);
            outWidth = int32_t(values[1]);
        }
        else {
            const auto* values = static_cast<const int32_t*>(sizes->host);
            outHeight = values[0];
            outWidth = values[1];
        }
    }
    if (outWidth == 0 && outHeight == 0)
        return false;
    output->dim[WidthIndex(input)].extent = outWidth;
    output->dim[HeightIndex(input)].extent = outHeight;
    return true;
}

bool CXnResizeSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    const auto* params = XnRequireParams(op, op->params_as_XnResizeParams(), "XnResizeParams");
    const CXnTensor* input = inputs[0];
    if (!params)
        return false;
    CXnTensor* output = outputs[0];
    CXnTensor::CopyShape(input, output, true);
    output->dim[3].extent = int32_t(float(input->dim[3].extent) * params->x_scale());
    output->dim[2].extent = int32_t(float(input->dim[2].extent) * params->y_scale());
    output->type = input->type;
    return true;
}

bool CXnBatchToSpaceNDSizeComputer::OnComputeSize(const xn::Op* op,
                                                  const std::vector<CXnTensor*>& inputs,
                                                  const std::vector<CXnTensor*>& outputs) const
{
    std::vector<int32_t> blocks;
    const flatbuffers::Vector<int32_t>* crops = nullptr;
    if (!XnHasInputAndOutput(inputs, outputs) || !SpaceBatchValues(op, &blocks, &crops))
        return false;
    const CXnTensor* input = inputs[0];
    int32_t batch = input->batch();
    for (const int32_t block : blocks)
        batch /= block;
    WriteSpaceBatchOutput(input, outputs[0], batch,
                          input->height() * blocks[0] - crops->Get(0) - crops->Get(1),
                          input->width() * blocks[1] - crops->Get(2) - crops->Get(3));
    return true;
}

bool CXnSpaceToBatchNDSizeComputer::OnComputeSize(const xn::Op* op,
                                                  const std::vector<CXnTensor*>& inputs,
                                                  const std::vector<CXnTensor*>& outputs) const
{
    std::vector<int32_t> blocks;
    const flatbuffers::Vector<int32_t>* pads = nullptr;
    if (!XnHasInputAndOutput(inputs, outputs) || !SpaceBatchValues(op, &blocks, &pads))
        return false;
    const CXnTensor* input = inputs[0];
    int32_t batch = input->batch();
    for (const int32_t block : blocks)
        batch *= block;
    WriteSpaceBatchOutput(input, outputs[0], batch,
                          (input->height() + pads->Get(0) + pads->Get(1)) / blocks[0],
                          (input->width() + pads->Get(2) + pads->Get(3)) / blocks[1]);
    return true;
}

void XnRegisterSpatialShapeRules(CXnSizeComputerRegistry& registry)
{
    for (const int32_t type : {XnOpType_Convolution, XnOpType_ConvolutionDepthwise,
                               XnOpType_ConvInt8, XnOpType_DepthwiseConvInt8})
        registry.Insert(new CXnConvolutionSizeComputer, type);
    registry.Insert(new CXnDilation2DSizeComputer, XnOpType_Dilation2D);
    for (const int32_t type : {XnOpType_Pooling, XnOpType_PoolInt8})
        registry.Insert(new CXnPoolSizeComputer, type);
    registry.Insert(new CXnInterpSizeComputer, XnOpType_Interp);
    registry.Insert(new CXnResizeSizeComputer, XnOpType_Resize);
    registry.Insert(new CXnBatchToSpaceNDSizeComputer, XnOpType_BatchToSpaceND);
    registry.Insert(new CXnSpaceToBatchNDSizeComputer, XnOpType_SpaceToBatchND);
}
