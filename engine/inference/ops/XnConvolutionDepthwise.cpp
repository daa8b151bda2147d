/*
 * Convolves each channel with its own kernel, four channels per packed block at a time. The
 * creator checks the op and picks an execution; the general one owns the packed weights and biases
 * and passes them as inputs 1 and 2 to an inner execution. On resize that one fixes a plan of
 * addresses, geometry and the pixel rectangle whose windows need no bounds checks. Running it only
 * replays the stored job, ignoring the tensors passed, so it must follow a resize that saw the
 * same memory.
 */
#include "engine/inference/ops/XnConvolutionDepthwise.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnConvolutionDepthwise3x3.h"
#include "engine/inference/ops/XnConvolutionFactory.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstring>

namespace {

// Everything one resize fixes; part t of `parts` runs channel blocks t,
// t + parts, ... of every batch item.
struct DepthwisePlan {
    XnConvolutionGeometryValues geometry;
    int32_t padX, padY;
    XnPlaneExtents input, output;
    int64_t inputBatchStride, outputBatchStride;
    const float* inputData;
    float* outputData;
    const float* weights;
    const float* biases;
    XnPostFunction post;
    int32_t parts;
    // The output pixels whose whole window lies inside the input.
    int32_t left, top, right, bottom;

    int64_t kernelArea() const { return int64_t(geometry.kernelX) * geometry.kernelY; }

    void Run(int32_t t) const
    {
        // Blocks are dealt out in turn: with 5 blocks and 2 parts, part 0 takes 0, 2, 4 and part 1
        // takes 1, 3. Parts never write the same block, so they need no locking.
        for (int32_t n = 0; n < input.batch; ++n) {
            for (int32_t z = t; z < output.blocks(); z += parts) {
                const float* source = inputData + n * inputBatchStride + z * input.plane() * 4;
                float* destination = outputData + n * outputBatchStride + z * output.plane() * 4;
                const float* blockWeights = weights + z * kernelArea() * 4;
                // The four borders and the inner rectangle cover each output pixel once:
                // full-width rows above and below, then the sides of the middle rows. If left
                // equals right, the two side borders already fill those rows and Inner is skipped.
                Border(destination, source, blockWeights, 0, top, 0, output.width);
                Border(destination, source, blockWeights, bottom, output.height, 0, output.width);
                Border(destination, source, blockWeights, top, bottom, 0, left);
                Border(destination, source, blockWeights, top, bottom, right, output.width);
                if (left < right)
                    Inner(destination, source, blockWeights);
                // Runs after all pixels of the block are written, since until then the destination
                // holds bare sums without bias.
                post(destination, biases + 4 * z, int(output.plane()), 1);
            }
        }
    }

    // Rows [y0, y1) x columns [x0, x1), taps outside the input skipped.
    void Border(float* destination, const float* source, const float* blockWeights, int32_t y0,
                int32_t y1, int32_t x0, int32_t x1) const
    {
        for (int32_t y = y0; y < y1; ++y) {
            // The window's first row, negative when it starts in the padding.
            const int64_t sy = int64_t(y) * geometry.strideY - padY;
            const XnTapRange rows(sy, geometry.dilateY, geometry.kernelY, input.height);
            for (int32_t x = x0; x < x1; ++x) {
                const int64_t sx = int64_t(x) * geometry.strideX - padX;
                const XnTapRange cols(sx, geometry.dilateX, geometry.kernelX, input.width);
                float sum[4] = {0, 0, 0, 0};
                for (int64_t fy = rows.first; fy < rows.end; ++fy) {
                    // sx may be negative here, so this address alone may lie left of the row;
                    // adding a tap from the column range brings it inside. With pad 1, stride 1
                    // and kernel 3, x = 0 gives sx = -1, and taps 1 and 2 read columns 0 and 1.
                    const float* row =
                        source + ((sy + fy * geometry.dilateY) * input.width + sx) * 4;
                    for (int64_t fx = cols.first; fx < cols.end; ++fx) {
                        const float* tap = row + fx * geometry.dilateX * 4;
                        const float* w = blockWeights + (fy * geometry.kernelX + fx) * 4;
                        for (int c = 0; c < 4; ++c)
                            sum[c] += w[c] * tap[c];
                    }
                }
                // Also done when no tap fell inside: the pixel must be set to zero, or post would
                // work on old data.
                std::memcpy(destination + (int64_t(y) * output.width + x) * 4, sum, sizeof(sum));
            }
        }
    }

    void Inner(float* destination, const float* source, const float* blockWeights) const
    {
        for (int32_t y = top; y < bottom; ++y) {
            // The window start of pixel `left` in this row. Nothing is clipped from here on, which
            // holds only for pixels within the plan's rectangle.
            const float* first = source + ((int64_t(y) * geometry.strideY - padY) * input.width +
                                           int64_t(left) * geometry.strideX - padX) *
                                              4;
            float* out = destination + (int64_t(y) * output.width + left) * 4;
            int32_t x = left;
            // Eight pixels at a time, then at most one group of four, then singles: 15 pixels go
            // as 8, 4, 1, 1, 1. The output moves 4 floats per pixel, the source 4 * strideX.
            for (; x + 8 <= right; x += 8, out += 32, first += 8 * geometry.strideX * 4)
                Pixels<8>(out, first, blockWeights);
            if (x + 4 <= right) {
                Pixels<4>(out, first, blockWeights);
                x += 4, out += 16, first += 4 * geometry.strideX * 4;
            }
            for (; x < right; ++x, out += 4, first += geometry.strideX * 4)
                Pixels<1>(out, first, blockWeights);
        }
    }

    // kCount output pixels, one accumulator each, over the whole window.
    template <int kCount>
    void Pixels(float* out, const float* first, const float* blockWeights) const
    {
        // Steps in floats: stride 2, dilation 1 and an input width of 10 give 8 between pixels, 4
        // between taps and 40 between kernel rows.
        const int64_t pixelStep = int64_t(geometry.strideX) * 4;
        const int64_t tapStep = int64_t(geometry.dilateX) * 4;
        const int64_t rowStep = int64_t(geometry.dilateY) * input.width * 4;
        float sum[kCount][4] = {};
        for (int32_t fy = 0; fy < geometry.kernelY; ++fy) {
            for (int32_t fx = 0; fx < geometry.kernelX; ++fx) {
                const float* w = blockWeights + (fy * geometry.kernelX + fx) * 4;
                const float* tap = first + fy * rowStep + fx * tapStep;
                // Each weight is loaded once and applied to all kCount pixels, whose windows lie
                // pixelStep apart. The sums stay local until the end, so the output is written in
                // one go.
                for (int p = 0; p < kCount; ++p) {
                    for (int c = 0; c < 4; ++c)
                        sum[p][c] += w[c] * tap[p * pixelStep + c];
                }
            }
        }
        std::memcpy(out, sum, sizeof(sum));
    }
};

// The smallest output index from 0 whose window starts inside the input,
// at most `count`.
int32_t FirstInside(int32_t stride, int32_t pad, int32_t count)
{
    // Stride 2 and pad 3 start the windows at -3, -1, 1, so the result is 2. The cap at count
    // keeps the rectangle within the output when no window starts inside.
    int32_t index = 0;
    while (index < count && int64_t(index) * stride - pad < 0)
        ++index;
    return index;
}

// The end of the output indices whose window, taken as kernel x dilation
// wide, ends inside the input; at least `first`.
int32_t EndInside(int32_t kernel, int32_t dilation, int32_t stride, int32_t pad, int32_t input,
                  int32_t count, int32_t first)
{
    // Kernel 3, dilation 1, stride 1, pad 1 and input 8 with 8 outputs give 7, as pixel 7 would
    // need column 8. With dilation above 1 the width used exceeds the true span, so some windows
    // that fit go to Border, which computes the same sums. Stopping at first keeps the ranges in
    // Run from overlapping.
    int32_t end = count;
    while (end > first && int64_t(kernel) * dilation + int64_t(stride) * (end - 1) - pad > input)
        --end;
    return end;
}

} // namespace

CXnErrorCode CXnCpuConvolutionDepthwise::BasicFloatExecution::OnResize(
    const std::vector<CXnTensor*>& inputs, const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    // Without this the job of the previous resize would run as well, on its old addresses.
    m_jobs.clear();
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    const XnConvolutionGeometryValues& g = m_geometry;
    const int32_t threads = static_cast<CXnCpuBackend*>(backend())->ThreadCount();
    // The values follow the member order of DepthwisePlan, so a member added there needs its value
    // at the same place here. The four closing zeros are replaced below.
    DepthwisePlan plan{g,
                       m_padX,
                       m_padY,
                       input,
                       output,
                       inputs[0]->dim[0].stride,
                       outputs[0]->dim[0].stride,
                       static_cast<const float*>(inputs[0]->host),
                       static_cast<float*>(outputs[0]->host),
                       static_cast<const float*>(inputs[1]->host),
                       static_cast<const float*>(inputs[2]->host),
                       GetPostFunction(),
                       std::min(threads, output.blocks()),
                       0,
                       0,
                       0,
                       0};
    // The starts come first because EndInside takes them as its lower limit.
    plan.left = FirstInside(g.strideX, m_padX, output.width);
    plan.top = FirstInside(g.strideY, m_padY, output.height);
    plan.right =
        EndInside(g.kernelX, g.dilateX, g.strideX, m_padX, input.width, output.width, plan.left);
    plan.bottom =
        EndInside(g.kernelY, g.dilateY, g.strideY, m_padY, input.height, output.height, plan.top);
    // The plan is captured by value, so the job outlives this call; the addresses inside it are
    // still those of the tensors given here.
    m_jobs.push_back({[plan](int32_t t) { plan.Run(t); }, plan.parts});
    return CXnErrorCode::NoError;
}

CXnErrorCode
CXnCpuConvolutionDepthwise::BasicFloatExecution::OnExecute(const std::vector<CXnTensor*>&,
                                                           const std::vector<CXnTensor*>&)
{
    XnRunJobs(backend(), m_jobs);
    return CXnErrorCode::NoError;
}

namespace {

int32_t KernelArea(const xn::XnConvolutionGeometry* geometry)
{
    return geometry->kernel_x() * geometry->kernel_y();
}

} // namespace

CXnCpuConvolutionDepthwise::CXnCpuConvolutionDepthwise(const xn::XnConvolutionGeometry* geometry,
                                                       CXnBackend* backend, const float* weights,
                                                       int64_t weightCount, const float* biases,
                                                       int64_t biasCount)
    : CXnExecution(backend), m_packed(backend, weightCount, KernelArea(geometry), biases, biasCount)
{
    // On failure m_inner stays null, which the destructor tests for; OnResize and OnExecute do
    // not, so they need a valid object.
    valid = m_packed.acquired();
    if (!valid)
        return;
    PackC4(m_packed.weightData(), weights, KernelArea(geometry), int(biasCount));
    m_inner = new BasicFloatExecution(geometry, backend);
}

CXnCpuConvolutionDepthwise::~CXnCpuConvolutionDepthwise()
{
    if (m_inner)
        m_inner->release();
}

CXnErrorCode CXnCpuConvolutionDepthwise::OnResize(const std::vector<CXnTensor*>& inputs,
                                                  const std::vector<CXnTensor*>& outputs,
                                                  const xn::Op* op)
{
    if (!m_packed.FitsDepthwise(inputs[0], outputs[0]))
        return CXnErrorCode::InvalidInput;
    // The inner execution reads its weights from input 1 and its biases from input 2, so the order
    // of this list matters.
    return m_inner->OnResize({inputs[0], m_packed.weights(), m_packed.biases()}, outputs, op);
}

CXnErrorCode CXnCpuConvolutionDepthwise::OnExecute(const std::vector<CXnTensor*>& inputs,
                                                   const std::vector<CXnTensor*>& outputs)
{
    return m_inner->OnExecute({inputs[0], m_packed.weights(), m_packed.biases()}, outputs);
}

CXnExecution* CXnCpuConvolutionDepthwiseCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                                          const std::vector<CXnTensor*>& outputs,
                                                          const xn::Op* op,
                                                          CXnBackend* backend) const
{
    const xn::XnConvolutionParams* params = XnFloatConvolutionParams(
        inputs, outputs, op, "Depthwise convolution with multiplie inputs is not supported!");
    if (!params || !XnConvolutionValuesFit(op, 1))
        return nullptr;
    const xn::XnConvolutionGeometry* geometry = params->geometry();
    // Each input channel is paired with exactly one kernel, so the two counts must agree before
    // anything is packed.
    if (inputs[0]->channel() != geometry->output_count()) {
        EkDebugLogError("%s: %d input channels for %d depthwise kernels!",
                        op->name() ? op->name()->c_str() : XnOpTypeName(op->type()),
                        inputs[0]->channel(), geometry->output_count());
        return nullptr;
    }
    const float* weights = params->weights()->data();
    const float* biases = params->biases()->data();
    const int64_t weightCount = params->weights()->size();
    const int64_t biasCount = params->biases()->size();
    const XnConvolutionGeometryValues values(geometry);
    // Size, stride and dilation must all match for the dedicated 3x3 execution; pads are not
    // tested. A 3x3 kernel with stride 2 takes the general path below.
    if (values.kernelX == 3 && values.kernelY == 3 && values.strideX == 1 && values.strideY == 1 &&
        values.dilateX == 1 && values.dilateY == 1)
        return new CXnConvolutionDepthwise3x3(geometry, backend, weights, weightCount, biases,
                                              biasCount);
    return new CXnCpuConvolutionDepthwise(geometry, backend, weights, weightCount, biases,
                                          biasCount);
}

void XnRegisterDepthwiseConvolutionOps()
{
    CXnCpuBackend::AddCreator(XnOpType_ConvolutionDepthwise,
                              new CXnCpuConvolutionDepthwiseCreator());
}
