/*
 * Runs elementwise operations on the CPU in two executions. The float one folds its inputs into
 * the output with a single line kernel, each pool part handling its own range, or merely copies
 * input 0 when coefficients are given. The int8 one adds the first two inputs per lane through
 * float, using per-channel scales. In both, OnResize checks the sizes or layouts that OnExecute
 * then uses without testing again.
 */
#include "engine/inference/ops/XnCpuEltwise.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <cstring>
#include <utility>

namespace {

using LineKernel = void (*)(float* c, const float* a, const float* b, int width, int cStride,
                            int aStride, int bStride, int rows);

// Null marks an operation without a kernel; OnExecute turns it into InvalidInput.
LineKernel KernelOf(int32_t operation)
{
    switch (operation) {
    case xn::XnEltwiseOperation_Product:
        return MatrixProdLine;
    case xn::XnEltwiseOperation_Sum:
        return MatrixAddLine;
    case xn::XnEltwiseOperation_Maximum:
        return MatrixMaxLine;
    case xn::XnEltwiseOperation_Subtract:
        return MatrixSubLine;
    default:
        return nullptr;
    }
}

// One lane of the int8 sum: requantised, clamped to [-127, 127], truncated.
// A NaN (from scales that are not finite) clamps to -127 rather than
// reaching the float-to-integer conversion.
inline int8_t ScaledSum(int8_t a, int8_t b, float sa, float sb, float so)
{
    // With a = 100, b = 50, sa = 0.5, sb = 0.25 and so = 0.5 the value is 62.5 * 0.5 = 31.25,
    // stored as 31; the negated inputs give -31.
    float value = (float(a) * sa + float(b) * sb) * so;
    // The bound has to sit in the false branch, because comparisons with NaN are false. Testing
    // value < -127.0f and keeping value otherwise would let NaN through.
    value = value > -127.0f ? value : -127.0f;
    value = value < 127.0f ? value : 127.0f;
    return int8_t(value);
}

} // namespace

CXnCpuEltwise::CXnCpuEltwise(CXnBackend* backend, int32_t operation,
                             std::vector<float> coefficients)
    : CXnExecution(backend), m_operation(operation), m_coefficients(std::move(coefficients))
{
}

CXnErrorCode CXnCpuEltwise::OnResize(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const int64_t count = inputs[0]->elementSize();
    // There is no broadcasting: all inputs must have the element count of input 0. The output may
    // be larger, and then only its first count elements are written.
    bool fits = inputs.size() >= 2 && outputs[0]->elementSize() >= count;
    for (const CXnTensor* input : inputs)
        fits = fits && input->elementSize() == count && input->type.bits == 32;
    if (!fits) {
        EkDebugLogError("Eltwise: the inputs differ in size or the output is smaller");
        return CXnErrorCode::InvalidInput;
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuEltwise::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    float* output = static_cast<float*>(outputs[0]->host);
    // Two or more coefficients replace the operation altogether. Only weights 1 and 0 are
    // accepted, and 1 * a + 0 * b is a, so input 0 is copied.
    if (m_coefficients.size() >= 2) {
        if (m_coefficients[0] != 1.0f || m_coefficients[1] != 0.0f)
            return CXnErrorCode::NotSupported;
        std::memcpy(output, inputs[0]->host, size_t(inputs[0]->size()));
        return CXnErrorCode::NoError;
    }
    const LineKernel kernel = KernelOf(m_operation);
    if (!kernel) {
        EkDebugLogError("Don't support %d type for eltwise!", m_operation);
        return CXnErrorCode::InvalidInput;
    }
    const int count = int(inputs[0]->elementSize());
    const auto [step, parts] = XnCpuBackendOf(this)->SplitWork(count);
    // step and parts are captured again by name because C++17 lambdas cannot capture structured
    // bindings directly.
    XnRunOnPool(this, parts, [&, step = step, parts = parts](int32_t t) {
        const int64_t begin = int64_t(t) * step;
        // The last part takes what is left: a count of 10 with step 4 and 3 parts gives lengths 4,
        // 4 and 2. A part that starts at or past the end has a length below 1 and returns.
        const int length = t == parts - 1 ? int(count - begin) : step;
        if (length < 1)
            return;
        auto at = [begin](const CXnTensor* tensor) {
            return static_cast<const float*>(tensor->host) + begin;
        };
        // A single row is requested, so the three row strides are passed as 0.
        kernel(output + begin, at(inputs[0]), at(inputs[1]), length, 0, 0, 0, 1);
        // Further inputs are folded from the left with the output as accumulator, so the kernel
        // runs in place. Subtracting 10, 3 and 2 leaves (10 - 3) - 2 = 5.
        for (size_t k = 2; k < inputs.size(); ++k)
            kernel(output + begin, output + begin, at(inputs[k]), length, 0, 0, 0, 1);
    });
    return CXnErrorCode::NoError;
}

CXnCpuEltwiseInt8::CXnCpuEltwiseInt8(CXnBackend* backend, const std::vector<float>& inputAScales,
                                     const std::vector<float>& inputBScales,
                                     const std::vector<float>& outputScales)
    : CXnExecution(backend), m_scaleA(backend, inputAScales), m_scaleB(backend, inputBScales),
      m_scaleOutput(backend, outputScales)
{
    // One scale buffer that could not be acquired makes the whole execution invalid.
    valid = m_scaleA.acquired() && m_scaleB.acquired() && m_scaleOutput.acquired();
}

CXnErrorCode CXnCpuEltwiseInt8::OnResize(const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const XnPackedPlanes planes(inputs[0]);
    // The count is tested first so that inputs[1] is read only when it exists. Checking the scales
    // against input 0 is enough, since the other tensors must match its layout.
    const bool fits = inputs.size() >= 2 && planes.Matches(inputs[0]) &&
                      planes.Matches(inputs[1]) && planes.Matches(outputs[0]) &&
                      m_scaleA.Covers(inputs[0]) && m_scaleB.Covers(inputs[0]) &&
                      m_scaleOutput.Covers(inputs[0]);
    if (!fits) {
        EkDebugLogError("EltwiseInt8: the tensors are not packed alike or lack scales");
        return CXnErrorCode::InvalidInput;
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuEltwiseInt8::OnExecute(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs)
{
    const XnPackedPlanes planes(inputs[0]);
    const float* sa = m_scaleA.data();
    const float* sb = m_scaleB.data();
    const float* so = m_scaleOutput.data();
    for (int32_t n = 0; n < planes.batch; ++n) {
        // One offset serves all three tensors because OnResize accepted only matching layouts.
        const int64_t offset = n * planes.batchStride;
        const int8_t* a = static_cast<const int8_t*>(inputs[0]->host) + offset;
        const int8_t* b = static_cast<const int8_t*>(inputs[1]->host) + offset;
        int8_t* out = static_cast<int8_t*>(outputs[0]->host) + offset;
        // One task per channel block, each writing its own stretch of the output. With 100 pixels,
        // block 2 starts at element 800 and uses scales 8 to 11.
        XnRunOnPool(this, planes.blocks, [&](int32_t z) {
            const int64_t start = int64_t(z) * planes.pixels * 4;
            const int8_t* pa = a + start;
            const int8_t* pb = b + start;
            int8_t* po = out + start;
            for (int32_t p = 0; p < planes.pixels; ++p, pa += 4, pb += 4, po += 4)
                for (int c = 0; c < 4; ++c)
                    po[c] = ScaledSum(pa[c], pb[c], sa[4 * z + c], sb[4 * z + c], so[4 * z + c]);
        });
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuEltwiseCreator::OnCreate(const std::vector<CXnTensor*>&,
                                             const std::vector<CXnTensor*>&, const xn::Op* op,
                                             CXnBackend* backend) const
{
    const xn::XnEltwiseParams* params = op->params_as_XnEltwiseParams();
    std::vector<float> coefficients;
    // The coefficients are copied, so the execution keeps no pointer into the model's list. An op
    // without parameters gets operation 0 and no coefficients.
    if (params && params->coefficients())
        coefficients.assign(params->coefficients()->begin(), params->coefficients()->end());
    return new CXnCpuEltwise(backend, params ? params->operation() : 0, std::move(coefficients));
}

CXnExecution* CXnCpuEltwiseInt8Creator::OnCreate(const std::vector<CXnTensor*>&,
                                                 const std::vector<CXnTensor*>&, const xn::Op* op,
                                                 CXnBackend* backend) const
{
    const xn::XnEltwiseInt8Params* params = op->params_as_XnEltwiseInt8Params();
    // Scale lists are not measured against the channels here; OnResize does that through Covers,
    // once the tensors are known.
    return new CXnCpuEltwiseInt8(backend, XnTensorScales(params ? params->input_a() : nullptr),
                                 XnTensorScales(params ? params->input_b() : nullptr),
                                 XnTensorScales(params ? params->output() : nullptr));
}

void XnRegisterEltwiseOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Eltwise, new CXnCpuEltwiseCreator);
    CXnCpuBackend::AddCreator(XnOpType_EltwiseInt8, new CXnCpuEltwiseInt8Creator);
}
