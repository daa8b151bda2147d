/*
 * Convolves int8 channels with one kernel each, in blocks of four channels. The constructor
 * repacks the weights as 16-bit values, OnResize turns extents and pads into a Plan, and OnExecute
 * deals the channel blocks of each batch out to the pool. ChannelBlock then fills the frame
 * through BorderRect and the inner rectangle through InnerRow, both summing from the biases and
 * requantizing to int8, and applies the activation last. OnExecute dereferences the plan, so a
 * successful resize must come first.
 */
#include "engine/inference/ops/XnCpuDepthwiseConvInt8.h"

#include "engine/inference/ops/kernels/XnInt8Kernels.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstring>

// What one resize settles: extents, steps and the inner rectangle, whose
// output pixels sample only inside the input.
struct CXnCpuDepthwiseConvInt8::Plan {
    int32_t blocks;
    int32_t kernelX, kernelY, strideX, strideY, dilateX, dilateY, padX, padY;
    int32_t inputWidth, inputHeight, outputWidth, outputHeight;
    // Inner rectangle in output pixels, with left and top inclusive, right and bottom exclusive.
    int32_t left, top, right, bottom;
    bool threeByThree, activation;
    const int16_t* weights;
    const int32_t* biases;
    const float* scales;

    int64_t inputPlane() const { return int64_t(inputWidth) * inputHeight * 4; }
    int64_t outputPlane() const { return int64_t(outputWidth) * outputHeight * 4; }
    // Counts weights rather than bytes: it offsets an int16_t pointer to the kernels of one
    // channel block.
    int64_t kernelBytes() const { return int64_t(kernelX) * kernelY * 4; }
};

namespace {

using Plan = CXnCpuDepthwiseConvInt8::Plan;

// The first output position along an axis that samples inside, and the end
// of the positions whose whole window does (at most `output`, never before
// the first).
std::pair<int32_t, int32_t> InnerRange(int32_t kernel, int32_t stride, int32_t dilation,
                                       int32_t pad, int32_t input, int32_t output)
{
    // Kernel 3, stride 1, dilation 1, pad 1 and five pixels in and out: position 0 samples at -1,
    // so first is 1; position 4 reaches input index 5, so end drops to 4 and the range is [1, 4).
    int32_t first = 0;
    while (first < output && int64_t(first) * stride - pad < 0)
        ++first;
    int32_t end = output;
    // Input index of the last tap of output position end - 1; it moves back one stride whenever
    // end does. The 64-bit products keep large strides and dilations from overflowing.
    int64_t reach = int64_t(kernel - 1) * dilation + int64_t(stride) * (output - 1) - pad;
    // Stopping at first makes a range without inner pixels empty rather than inverted, which the
    // border rectangles in ChannelBlock rely on to meet without overlap.
    while (reach >= input && end > first) {
        --end;
        reach -= stride;
    }
    return {first, end};
}

// One output pixel with the taps that fall inside the input.
void BorderPixel(const Plan& plan, const int8_t* source, const int16_t* weights,
                 const int32_t* bias, int32_t y, int32_t x, int32_t sums[4])
{
    const int64_t y0 = int64_t(y) * plan.strideY - plan.padY;
    const int64_t x0 = int64_t(x) * plan.strideX - plan.padX;
    // For origin -1, dilation 1, kernel 3 and extent 5 the range is taps 1 and 2. A window wholly
    // outside the input gives an empty range, and the pixel is then its bias alone.
    const XnTapRange rows(y0, plan.dilateY, plan.kernelY, plan.inputHeight);
    const XnTapRange columns(x0, plan.dilateX, plan.kernelX, plan.inputWidth);
    std::copy(bias, bias + 4, sums);
    for (int64_t fy = rows.first; fy < rows.end; ++fy) {
        for (int64_t fx = columns.first; fx < columns.end; ++fx) {
            const int8_t* at =
                source + ((y0 + fy * plan.dilateY) * plan.inputWidth + x0 + fx * plan.dilateX) * 4;
            // Indexed by the full kernel position, so that skipped taps do not shift the weights
            // of the remaining ones.
            const int16_t* w = weights + (fy * plan.kernelX + fx) * 4;
            for (int c = 0; c < 4; ++c)
                sums[c] += int32_t(w[c]) * at[c];
        }
    }
}

void BorderRect(const Plan& plan, const int8_t* source, int8_t* destination, const int16_t* weights,
                const int32_t* bias, const float* scale, int32_t y0, int32_t y1, int32_t x0,
                int32_t x1)
{
    int32_t sums[4];
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            BorderPixel(plan, source, weights, bias, y, x, sums);
            RequantizeInt8C4(destination + (int64_t(y) * plan.outputWidth + x) * 4, sums, scale, 1,
                             -128);
        }
    }
}

// kGroup consecutive inner pixels starting at `source` (the first one's
// window origin). A kernel of kSize x kSize with unit dilations and
// horizontal stride when kSize > 0, else the plan's kernel.
template <int kGroup, int kSize>
void InnerGroup(const Plan& plan, const int8_t* source, int8_t* destination, const int16_t* weights,
                const int32_t* bias, const float* scale)
{
    const int32_t kernelX = kSize > 0 ? kSize : plan.kernelX;
    const int32_t kernelY = kSize > 0 ? kSize : plan.kernelY;
    // The constants for kSize > 0 are right only because m_threeByThree demands unit horizontal
    // stride and dilations. The vertical stride is free: ChannelBlock applies it when it finds
    // each row's origin.
    const int64_t pixelStep = (kSize > 0 ? 1 : plan.strideX) * 4;
    const int64_t tapStep = (kSize > 0 ? 1 : plan.dilateX) * 4;
    const int64_t rowStep = int64_t(plan.inputWidth) * (kSize > 0 ? 1 : plan.dilateY) * 4;
    int32_t sums[kGroup][4];
    for (int g = 0; g < kGroup; ++g)
        std::copy(bias, bias + 4, sums[g]);
    for (int32_t fy = 0; fy < kernelY; ++fy) {
        for (int32_t fx = 0; fx < kernelX; ++fx) {
            const int16_t* w = weights + (fy * kernelX + fx) * 4;
            const int8_t* tap = source + fy * rowStep + fx * tapStep;
            // Each tap is applied to all pixels of the group before the next one, so its four
            // weights are located once per group. No bounds are tested here; the caller must pass
            // inner pixels only.
            for (int g = 0; g < kGroup; ++g)
                for (int c = 0; c < 4; ++c)
                    sums[g][c] += int32_t(w[c]) * tap[g * pixelStep + c];
        }
    }
    RequantizeInt8C4(destination, &sums[0][0], scale, kGroup, -128);
}

// Columns [left, right) of one inner row: 8 pixels at a time, then 4, then
// single pixels.
template <int kSize>
void InnerRow(const Plan& plan, const int8_t* source, int8_t* destination, const int16_t* weights,
              const int32_t* bias, const float* scale)
{
    // source is already the window origin of column left, hence the x - plan.left below, while
    // destination is the start of the output row and takes the absolute x.
    const int64_t pixelStep = int64_t(plan.strideX) * 4;
    int32_t x = plan.left;
    for (; x + 8 <= plan.right; x += 8)
        InnerGroup<8, kSize>(plan, source + (x - plan.left) * pixelStep,
                             destination + int64_t(x) * 4, weights, bias, scale);
    // At most 7 pixels remain here, so one group of 4 is enough. Columns [1, 14) run as 8 from 1,
    // 4 from 9 and a single pixel at 13.
    if (x + 4 <= plan.right) {
        InnerGroup<4, kSize>(plan, source + (x - plan.left) * pixelStep,
                             destination + int64_t(x) * 4, weights, bias, scale);
        x += 4;
    }
    for (; x < plan.right; ++x)
        InnerGroup<1, kSize>(plan, source + (x - plan.left) * pixelStep,
                             destination + int64_t(x) * 4, weights, bias, scale);
}

void ChannelBlock(const Plan& plan, const int8_t* source, int8_t* destination, int32_t z)
{
    const int8_t* s = source + z * plan.inputPlane();
    int8_t* d = destination + z * plan.outputPlane();
    const int16_t* w = plan.weights + z * plan.kernelBytes();
    const int32_t* bias = plan.biases + 4 * z;
    const float* scale = plan.scales + 4 * z;
    const int32_t ow = plan.outputWidth, oh = plan.outputHeight;
    // The rows above and below take the full width and the side strips only the rows between, so
    // each pixel is written once. A 5x5 output with inner range [1, 4) on both axes has 5 + 5 + 3
    // + 3 = 16 border pixels and 9 inner ones.
    BorderRect(plan, s, d, w, bias, scale, 0, plan.top, 0, ow);
    BorderRect(plan, s, d, w, bias, scale, plan.bottom, oh, 0, ow);
    BorderRect(plan, s, d, w, bias, scale, plan.top, plan.bottom, 0, plan.left);
    BorderRect(plan, s, d, w, bias, scale, plan.top, plan.bottom, plan.right, ow);
    if (plan.left < plan.right) {
        for (int32_t y = plan.top; y < plan.bottom; ++y) {
            // Window origin of the row's first inner pixel. Neither coordinate is negative, since
            // y starts at top and the column is left.
            const int8_t* row = s + ((int64_t(y) * plan.strideY - plan.padY) * plan.inputWidth +
                                     int64_t(plan.left) * plan.strideX - plan.padX) *
                                        4;
            int8_t* target = d + int64_t(y) * ow * 4;
            if (plan.threeByThree)
                InnerRow<3>(plan, row, target, w, bias, scale);
            else
                InnerRow<0>(plan, row, target, w, bias, scale);
        }
    }
    // Runs in place over border and inner pixels together, after requantizing. ReLU6 shares this
    // route with ReLU, and no upper bound is passed.
    if (plan.activation)
        ReluInt8(d, d, int(plan.outputPlane()));
}

} // namespace

CXnCpuDepthwiseConvInt8::CXnCpuDepthwiseConvInt8(const xn::XnConvolutionGeometry* geometry,
                                                 CXnBackend* backend,
                                                 const xn::XnInt8QuantParams* lists)
    : CXnCpuConvolution(geometry, backend), m_channels(geometry->output_count()),
      m_threeByThree(m_geometry.kernelX == 3 && m_geometry.kernelY == 3 &&
                     m_geometry.dilateX == 1 && m_geometry.dilateY == 1 && m_geometry.strideX == 1),
      m_activation(m_geometry.relu || m_geometry.relu6),
      m_parameters(backend, lists, m_channels,
                   int64_t(m_channels + 3) / 4 * m_geometry.kernelX * m_geometry.kernelY * 4)
{
    // Must precede the packing loop, which writes through the buffer that m_parameters acquired.
    if (!m_parameters.acquired()) {
        valid = 0;
        return;
    }
    // packed[(z * kh * kw + k) * 4 + c] is the weight of channel 4z + c at
    // kernel position k.
    const int64_t positions = int64_t(m_geometry.kernelX) * m_geometry.kernelY;
    const int8_t* weights = lists->weights()->data();
    int16_t* packed = m_parameters.weights();
    // Lanes of four channels are interleaved so that one kernel position serves a whole block.
    // With a 3x3 kernel, channel 5 at k = 2 goes from weights[47] to packed[(1 * 9 + 2) * 4 + 1] =
    // packed[45].
    for (int32_t channel = 0; channel < m_channels; ++channel)
        for (int64_t k = 0; k < positions; ++k)
            packed[((channel / 4) * positions + k) * 4 + channel % 4] =
                weights[channel * positions + k];
}

CXnCpuDepthwiseConvInt8::~CXnCpuDepthwiseConvInt8()
{
    delete m_plan;
}

CXnErrorCode CXnCpuDepthwiseConvInt8::OnResize(const std::vector<CXnTensor*>& inputs,
                                               const std::vector<CXnTensor*>& outputs,
                                               const xn::Op* op)
{
    // The base settles m_padX and m_padY, which the plan and both inner ranges use below.
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    if (input.channels != m_channels)
        return CXnErrorCode::InvalidInput;
    const XnConvolutionGeometryValues& g = m_geometry;
    // The values follow the declaration order of Plan's fields, so the two must change together.
    // The four zeros are the inner rectangle, filled in next.
    Plan plan{output.blocks(),
              g.kernelX,
              g.kernelY,
              g.strideX,
              g.strideY,
              g.dilateX,
              g.dilateY,
              m_padX,
              m_padY,
              input.width,
              input.height,
              output.width,
              output.height,
              0,
              0,
              0,
              0,
              m_threeByThree,
              m_activation,
              m_parameters.weights(),
              m_parameters.biases(),
              m_parameters.scales()};
    std::tie(plan.left, plan.right) =
        InnerRange(g.kernelX, g.strideX, g.dilateX, m_padX, input.width, output.width);
    std::tie(plan.top, plan.bottom) =
        InnerRange(g.kernelY, g.strideY, g.dilateY, m_padY, input.height, output.height);
    // The plan is owned here and replaced as a whole. Its weight, bias and scale pointers are
    // borrowed from m_parameters, so they stay usable only as long as this execution lives.
    delete m_plan;
    m_plan = new Plan(plan);
    // No more parts than channel blocks: 3 blocks on 8 threads make 3 parts. The lower bound of 1
    // covers an output without blocks.
    m_parts =
        std::max(1, std::min(plan.blocks, static_cast<CXnCpuBackend*>(backend())->ThreadCount()));
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuDepthwiseConvInt8::OnExecute(const std::vector<CXnTensor*>& inputs,
                                                const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    const Plan& plan = *m_plan;
    const int32_t parts = m_parts;
    for (int32_t n = 0; n < input->dim[0].extent; ++n) {
        const int8_t* source =
            static_cast<const int8_t*>(input->host) + int64_t(n) * input->dim[0].stride;
        int8_t* destination =
            static_cast<int8_t*>(output->host) + int64_t(n) * output->dim[0].stride;
        // The task captures locals by reference, which holds because Enqueue returns only when all
        // its parts are done.
        static_cast<CXnCpuBackend*>(backend())->ThreadPool()->Enqueue(
            [&](int32_t t) {
                // Blocks are dealt round robin: with 7 blocks and 3 parts, part 0 takes 0, 3 and
                // 6. Each block writes only its own output plane, so the parts need no locking.
                for (int32_t z = t; z < plan.blocks; z += parts)
                    ChannelBlock(plan, source, destination, z);
            },
            parts);
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuDepthwiseConvInt8Creator::OnCreate(const std::vector<CXnTensor*>&,
                                                       const std::vector<CXnTensor*>&,
                                                       const xn::Op* op, CXnBackend* backend) const
{
    const xn::XnConvolutionParams* params = op->params_as_XnConvolutionParams();
    const xn::XnConvolutionGeometry* geometry = params ? params->geometry() : nullptr;
    if (!geometry)
        return nullptr;
    // The expected weight count has no input channel factor, as each output channel owns a single
    // kernel.
    const xn::XnInt8QuantParams* lists = XnInt8ConvolutionLists(
        op, int64_t(geometry->output_count()) * geometry->kernel_x() * geometry->kernel_y());
    if (!lists)
        return nullptr;
    return new CXnCpuDepthwiseConvInt8(geometry, backend, lists);
}

void XnRegisterDepthwiseConvInt8Ops()
{
    CXnCpuBackend::AddCreator(XnOpType_DepthwiseConvInt8, new CXnCpuDepthwiseConvInt8Creator);
}
