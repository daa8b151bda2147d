/*
 * Works out output extents for convolution, dilation, pooling, interpolation, resizing and
 * space/batch ops. A rule checks its tensors and parameter table, computes the new height and
 * width, brings computed sizes into 32 bits through NarrowExtent or FloatExtent, and writes the
 * result into output 0. The rules share no state, and XnRegisterSpatialShapeRules ties them to op
 * types. Output fields count only after true: pooling, interpolation and resizing copy the input's
 * shape first and can still fail later.
 */
#include "engine/inference/runtime/XnSpatialShapeRules.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool Packed(const CXnTensor* tensor)
{
    return tensor->layout == CXnTensorLayout::NC4HW4;
}

// Sizes are worked out in 64 bits: a model's pads, kernels, strides and
// blocks are its own numbers, and their sums and products can leave the
// 32-bit range of an extent.
bool OutOfRange(const xn::Op* op)
{
    EkDebugLogError("Can't compute size for %d, name=%s: extent out of range!", op->type(),
                    op->name() ? op->name()->c_str() : "");
    // The result is false in every case, so that a caller can log and fail in one return
    // statement.
    return false;
}

// The extent of a size worked out in 64 bits, or false after a log line
// when it does not fit.
bool NarrowExtent(const xn::Op* op, int64_t value, int32_t* extent)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return OutOfRange(op);
    *extent = int32_t(value);
    return true;
}

// A float size truncated toward zero, or false after a log line when it is
// not a number or does not fit.
bool FloatExtent(const xn::Op* op, float value, int32_t* extent)
{
    // 2 to the power 31, which a double holds exactly. INT32_MAX would not do as a float bound,
    // since it rounds up to this same value.
    const double limit = 2147483648.0;
    // The test is a negated "less than" because comparisons with NaN are false, so NaN fails here
    // too. It must come before the cast, which is undefined for values an int32_t cannot hold.
    // 10.5 gives 10 and -0.5 gives 0.
    if (!(std::fabs(double(value)) < limit))
        return OutOfRange(op);
    *extent = int32_t(value);
    return true;
}

// Padded extents from a pad list (top, left, bottom, right) or twice the
// single pads; false for a list of fewer than four entries.
bool PaddedExtents(const flatbuffers::Vector<int32_t>* pads, int32_t padX, int32_t padY,
                   int32_t height, int32_t width, int64_t* paddedHeight, int64_t* paddedWidth)
{
    // Only a short list fails. A missing list is valid and selects padX and padY below.
    if (pads && pads->size() < 4)
        return false;
    // Height 5 with pads {1, 0, 2, 0} gives 5 + 1 + 2 = 8; without a list and with padY 1 it gives
    // 5 + 2 = 7. The first operand is widened so that the whole sum runs in 64 bits.
    if (pads) {
        *paddedHeight = int64_t(height) + pads->Get(0) + pads->Get(2);
        *paddedWidth = int64_t(width) + pads->Get(1) + pads->Get(3);
    }
    else {
        *paddedHeight = height + 2 * int64_t(padY);
        *paddedWidth = width + 2 * int64_t(padX);
    }
    return true;
}

// Height and width dimensions by layout group: channel last N, H, W, C.
int HeightIndex(const CXnTensor* tensor)
{
    // Layout Unknown is not channel last, so it is read like the channel-first group.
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
    // The first dimension of block_shape states how many blocks there are. A missing or empty dims
    // gives -1, which fails the range test below. That test asks for at least 2 because the
    // callers read blocks[0] and blocks[1], and for no more than the values present so that the
    // loop stays inside the vector.
    const int64_t count = dims && dims->size() > 0 ? dims->Get(0) : -1;
    bool usable =
        values && count >= 2 && count <= int64_t(values->size()) && *pads && (*pads)->size() >= 4;
    // The loop reads values only while everything checked so far is usable, and stops at the first
    // block of 0 or less. After true each block is positive, which lets BatchToSpaceND and
    // SpaceToBatchND divide by them without a test of their own.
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

// The output is written in channel-first order whatever the input's order: channel() finds the
// input's channels by layout, so an NHWC input {4, 8, 8, 3} still puts 3 into dimension 1. The
// caller passes height and width already narrowed.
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

// Derives height and width from the pad mode, stride and dilated kernel, and takes the channel
// count from the geometry. The output is written only after all checks have passed, so a failure
// leaves it as it was.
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
    // The channel check applies to plain Convolution only; the other op types that share this rule
    // skip it, as does a stated count of 0 or less.
    if (geometry->input_count() > 0 && geometry->input_count() != input->dim[1].extent &&
        op->type() == XnOpType_Convolution) {
        EkDebugLogError(
            "Error for compute convolution shape, need channel = %d, input channel = %d",
            geometry->input_count(), input->dim[1].extent);
        return false;
    }
    const int64_t strideX = geometry->stride_x();
    const int64_t strideY = geometry->stride_y();
    // The strides are divisors in each pad mode below.
    if (strideX < 1 || strideY < 1)
        return false;
    // The extent a dilated kernel spans: kernel 3 with dilation 2 covers (3 - 1) * 2 + 1 = 5
    // cells, and dilation 1 leaves it at 3. Widening comes before the subtraction, so the product
    // is 64-bit as well.
    const int64_t kernelX = (int64_t(geometry->kernel_x()) - 1) * geometry->dilate_x() + 1;
    const int64_t kernelY = (int64_t(geometry->kernel_y()) - 1) * geometry->dilate_y() + 1;
    int64_t height64, width64;
    switch (geometry->pad_mode()) {
    // Same divides by the stride rounding up, and neither kernel nor pads take part: extent 7 with
    // stride 2 gives (7 + 1) / 2 = 4.
    case xn::XnPadMode_Same:
        height64 = (height + strideY - 1) / strideY;
        width64 = (width + strideX - 1) / strideX;
        break;
    // Valid counts the kernel positions that fit without padding: extent 7, kernel 3, stride 2
    // gives (7 - 3 + 2) / 2 = 3.
    case xn::XnPadMode_Valid:
        height64 = (height - kernelY + strideY) / strideY;
        width64 = (width - kernelX + strideX) / strideX;
        break;
    // Any other mode uses the stated pads: extent 7 padded by 1 on both sides, kernel 3, stride 2
    // gives (9 - 3) / 2 + 1 = 4.
    default: {
        int64_t paddedHeight, paddedWidth;
        if (!PaddedExtents(geometry->pads(), geometry->pad_x(), geometry->pad_y(), height, width,
                           &paddedHeight, &paddedWidth))
            return false;
        height64 = (paddedHeight - kernelY) / strideY + 1;
        width64 = (paddedWidth - kernelX) / strideX + 1;
    }
    }
    int32_t outHeight = 0, outWidth = 0;
    // Both extents are narrowed into locals before the output is touched.
    if (!NarrowExtent(op, height64, &outHeight) || !NarrowExtent(op, width64, &outWidth))
        return false;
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

// Keeps batch and channels from the input and replaces height and width, which are 1 by 1 for
// global pooling. Only a packed input is accepted, and the output is packed too.
bool CXnPoolSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    // Brings over batch and channels. The layout is left out here because it is set at the end,
    // once the sizes are known.
    CXnTensor::CopyShape(input, output, false);
    const auto* params = XnRequireParams(op, op->params_as_XnPoolParams(), "XnPoolParams");
    if (!params || !Packed(input))
        return false;
    int32_t outWidth = 1, outHeight = 1;
    if (!params->is_global()) {
        const auto mode = params->pad_mode();
        // In Same and Valid mode PaddedExtents would add the single pads to the input, so values
        // other than 0 are refused.
        if (mode != xn::XnPadMode_Explicit && (params->pad_x() != 0 || params->pad_y() != 0)) {
            EkDebugLogError("tensorflow mode pool should not have explicit pad value!");
            return false;
        }
        int64_t paddedHeight, paddedWidth;
        if (!PaddedExtents(params->pads(), params->pad_x(), params->pad_y(), input->dim[2].extent,
                           input->dim[3].extent, &paddedHeight, &paddedWidth))
            return false;
        // A kernel larger than the padded input is cut down to it: extent 5 with kernel 7 pools
        // with 5, and the explicit formula gives (5 - 5) / stride + 1 = 1.
        const int64_t kernelX = std::min<int64_t>(params->kernel_x(), paddedWidth);
        const int64_t kernelY = std::min<int64_t>(params->kernel_y(), paddedHeight);
        const int64_t strideX = params->stride_x();
        const int64_t strideY = params->stride_y();
        // Checked inside this branch because global pooling never divides by a stride and so may
        // leave it at 0.
        if (strideX < 1 || strideY < 1) {
            EkDebugLogError("Can't compute size for %d, name=%s: pooling stride below 1!",
                            op->type(), op->name() ? op->name()->c_str() : "");
            return false;
        }
        int64_t width64, height64;
        if (mode == xn::XnPadMode_Same) {
            width64 = (paddedWidth + strideX - 1) / strideX;
            height64 = (paddedHeight + strideY - 1) / strideY;
        }
        else if (mode == xn::XnPadMode_Valid) {
            width64 = (paddedWidth - kernelX + strideX) / strideX;
            height64 = (paddedHeight - kernelY + strideY) / strideY;
        }
        else if (params->round_up()) {
            // Rounding up keeps a last, partly covered window: extent 6, kernel 3, stride 2 gives
            // (6 - 3 + 1) / 2 + 1 = 3, where the branch below gives 3 / 2 + 1 = 2.
            width64 = (paddedWidth - kernelX + strideX - 1) / strideX + 1;
            height64 = (paddedHeight - kernelY + strideY - 1) / strideY + 1;
        }
        else {
            width64 = (paddedWidth - kernelX) / strideX + 1;
            height64 = (paddedHeight - kernelY) / strideY + 1;
        }
        if (!NarrowExtent(op, width64, &outWidth) || !NarrowExtent(op, height64, &outHeight))
            return false;
        // Stops an empty result, such as a 0 extent in Same mode with stride 2: (0 + 1) / 2 = 0.
        if (outWidth < 1 || outHeight < 1)
            return false;
    }
    output->dim[3].extent = outWidth;
    output->dim[2].extent = outHeight;
    output->layout = CXnTensorLayout::NC4HW4;
    output->type = input->type;
    return true;
}

// Takes the target size from one of three places: a second input with one entry per input
// dimension, a second input holding height and width, or, with a single input, the parameter
// table.
bool CXnInterpSizeComputer::OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs) const
{
    if (!XnHasInputAndOutput(inputs, outputs))
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    // Batch, channels and layout come from the input; the code below replaces only the resized
    // dimensions.
    CXnTensor::CopyShape(input, output, true);
    output->type = input->type;
    const CXnTensor* sizes = inputs.size() > 1 ? inputs[1] : nullptr;
    // The sizes are read right here, while shapes are being worked out, so the second input needs
    // its values in host memory by now.
    if (sizes && !sizes->host) {
        EkDebugLogError("Can't compute size for %d, name=%s: sizes without values!", op->type(),
                        op->name() ? op->name()->c_str() : "");
        return false;
    }
    const int32_t height = input->dim[HeightIndex(input)].extent;
    const int32_t width = input->dim[WidthIndex(input)].extent;
    int32_t outWidth = 0, outHeight = 0;
    // A full target shape. Entries 0 and 1 are not read, so those dimensions stay as copied: input
    // {1, 3, 8, 8} with sizes {1, 3, 16, 32} gives {1, 3, 16, 32}.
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
        // The stated size holds only when both fields are set. If either is 0, both are recomputed
        // from the scales, so a lone stated width is dropped: width 7 with scale 1.5 gives 10.5,
        // cut to 10.
        if ((outWidth == 0 || outHeight == 0) &&
            (!FloatExtent(op, float(width) * params->width_scale(), &outWidth) ||
             !FloatExtent(op, float(height) * params->height_scale(), &outHeight)))
            return false;
    }
    else {
        // The short form has exactly two entries, height first and then width.
        if (sizes->dimensions < 1 || sizes->dim[0].extent != 2) {
            EkDebugLogError("Tensorflow's interp's shape should be length two\n");
            return false;
        }
        // Float sizes go through FloatExtent, which truncates and refuses NaN; integer sizes
        // already have the width of an extent.
        if (sizes->type.code == CXnElementType::Float) {
            const auto* values = static_cast<const float*>(sizes->host);
            if (!FloatExtent(op, values[0], &outHeight) || !FloatExtent(op, values[1], &outWidth))
                return false;
        }
        else {
            const auto* values = static_cast<const int32_t*>(sizes->host);
            outHeight = values[0];
            outWidth = values[1];
        }
    }
    if (outWidth == 0 && outHeight == 0)
        return false;
    // The input's layout gives the right index for the output too, since CopyShape copied the
    // layout.
    output->dim[WidthIndex(input)].extent = outWidth;
    output->dim[HeightIndex(input)].extent = outHeight;
    return true;
}

// Scales dimensions 3 and 2, which are width and height in a channel-first layout, and truncates:
// width 7 with x_scale 2.5 gives 17.5, so 17. The results go straight into the output, and a width
// that does not fit leaves the height unscaled.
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
    if (!FloatExtent(op, float(input->dim[3].extent) * params->x_scale(), &output->dim[3].extent) ||
        !FloatExtent(op, float(input->dim[2].extent) * params->y_scale(), &output->dim[2].extent))
        return false;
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
    // Each block divides the batch, also those past the second, although only the first two scale
    // height and width. Batch 8 with blocks {2, 2} goes 8, 4, 2; a remainder is dropped.
    for (const int32_t block : blocks)
        batch /= block;
    int32_t height = 0, width = 0;
    // Crops 0 and 1 belong to the height, 2 and 3 to the width, unlike the top, left, bottom,
    // right order in PaddedExtents. Height 4 with block 2 and crops 1 and 1 gives 4 * 2 - 1 - 1 =
    // 6.
    if (!NarrowExtent(op, int64_t(input->height()) * blocks[0] - crops->Get(0) - crops->Get(1),
                      &height) ||
        !NarrowExtent(op, int64_t(input->width()) * blocks[1] - crops->Get(2) - crops->Get(3),
                      &width))
        return false;
    WriteSpaceBatchOutput(input, outputs[0], batch, height, width);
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
    // Blocks are positive: each product stays within 64 bits while the one
    // before fits 32.
    int32_t batch = input->batch();
    // Batch 1 with blocks {2, 2} goes 1, 2, 4. Narrowing at each step, not just at the end, is
    // what keeps the next product in range.
    for (const int32_t block : blocks)
        if (!NarrowExtent(op, int64_t(batch) * block, &batch))
            return false;
    int32_t height = 0, width = 0;
    // The reverse of the BatchToSpaceND step, with the same pad order: height 6 with pads 1 and 1
    // and block 2 gives 8 / 2 = 4. A remainder is dropped.
    if (!NarrowExtent(op, (int64_t(input->height()) + pads->Get(0) + pads->Get(1)) / blocks[0],
                      &height) ||
        !NarrowExtent(op, (int64_t(input->width()) + pads->Get(2) + pads->Get(3)) / blocks[1],
                      &width))
        return false;
    WriteSpaceBatchOutput(input, outputs[0], batch, height, width);
    return true;
}

void XnRegisterSpatialShapeRules(CXnSizeComputerRegistry& registry)
{
    // Each type gets an object of its own because the registry owns every entry through a
    // unique_ptr; one object under two types would be deleted twice.
    for (const int32_t type : {XnOpType_Convolution, XnOpType_ConvolutionDepthwise,
                               XnOpType_ConvInt8, XnOpType_DepthwiseConvInt8})
        registry.Insert(new CXnConvolutionSizeComputer, type);
    // Inherits the convolution rule unchanged. Its op type is not Convolution, so the input
    // channel check does not apply.
    registry.Insert(new CXnDilation2DSizeComputer, XnOpType_Dilation2D);
    for (const int32_t type : {XnOpType_Pooling, XnOpType_PoolInt8})
        registry.Insert(new CXnPoolSizeComputer, type);
    registry.Insert(new CXnInterpSizeComputer, XnOpType_Interp);
    registry.Insert(new CXnResizeSizeComputer, XnOpType_Resize);
    registry.Insert(new CXnBatchToSpaceNDSizeComputer, XnOpType_BatchToSpaceND);
    registry.Insert(new CXnSpaceToBatchNDSizeComputer, XnOpType_SpaceToBatchND);
}
