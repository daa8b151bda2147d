#include "engine/inference/ops/XnConvolutionFactory.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnConvolution1x1Strassen.h"
#include "engine/inference/ops/XnConvolutionTiledExecutor.h"
#include "engine/inference/ops/XnConvolutionWinograd.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

namespace {

// The product of the extents, or -1 when it leaves 63 bits.
int64_t CheckedProduct(std::initializer_list<int64_t> extents)
{
    int64_t product = 1;
    for (const int64_t extent : extents) {
        if (__builtin_mul_overflow(product, extent, &product))
            return -1;
    }
    return product;
}

const char* OpName(const xn::Op* op)
{
    return op->name() ? op->name()->c_str() : XnOpTypeName(op->type());
}

} // namespace

const xn::XnConvolutionParams* XnFloatConvolutionParams(const std::vector<CXnTensor*>& inputs,
                                                        const std::vector<CXnTensor*>& outputs,
                                                        const xn::Op* op,
                                                        const char* multipleInputs)
{
    const xn::XnConvolutionParams* params = op->params_as_XnConvolutionParams();
    if (!params || !params->geometry() || inputs.empty() || outputs.empty()) {
        EkDebugLogError("%s has no convolution parameters!", OpName(op));
        return nullptr;
    }
    if (inputs.size() >= 2) {
        EkDebugLogError("%s", multipleInputs);
        return nullptr;
    }
    if (params->internal_quant()) {
        EkDebugLogError("Internal quantization is not supported!");
        return nullptr;
    }
    if (!params->weights() || !params->biases()) {
        EkDebugLogError("%s has no weight or bias!", OpName(op));
        return nullptr;
    }
    return params;
}

bool XnConvolutionValuesFit(const xn::Op* op, int64_t groupInputs)
{
    const xn::XnConvolutionParams* params = op->params_as_XnConvolutionParams();
    const xn::XnConvolutionGeometry* geometry = params->geometry();
    const int32_t fields[] = {geometry->kernel_x(), geometry->kernel_y(), geometry->stride_x(),
                              geometry->stride_y(), geometry->dilate_x(), geometry->dilate_y()};
    for (const int32_t field : fields) {
        if (field < 1) {
            EkDebugLogError("%s: kernel, stride and dilation must be positive!", OpName(op));
            return false;
        }
    }
    if (geometry->pads() && geometry->pads()->size() < 2) {
        EkDebugLogError("%s: the pad list holds fewer than 2 pads!", OpName(op));
        return false;
    }
    const int64_t outputs = geometry->output_count();
    const int64_t weights =
        CheckedProduct({outputs, groupInputs, geometry->kernel_y(), geometry->kernel_x()});
    if (outputs < 1 || groupInputs < 1 || weights != int64_t(params->weights()->size()) ||
        outputs != int64_t(params->biases()->size())) {
        EkDebugLogError("%s: %u weights and %u biases do not fit %d x %d x %d x %d!", OpName(op),
                        params->weights()->size(), params->biases()->size(), int(outputs),
                        int(groupInputs), geometry->kernel_y(), geometry->kernel_x());
        return false;
    }
    return true;
}

CXnExecution* CXnConvolutionFactory::OnCreate(const std::vector<CXnTensor*>& inputs,
                                              const std::vector<CXnTensor*>& outputs,
                                              const xn::Op* op, CXnBackend* backend) const
{
    const xn::XnConvolutionParams* params = XnFloatConvolutionParams(
        inputs, outputs, op, "Convolution with multiplie inputs is not supported!");
    if (!params)
        return nullptr;
    const xn::XnConvolutionGeometry* geometry = params->geometry();
    if (geometry->group() != 1) {
        EkDebugLogError("Convolution with more than one group is not supported!");
        return nullptr;
    }
    if (!XnConvolutionValuesFit(op, inputs[0]->channel()))
        return nullptr;

    const float* weights = params->weights()->data();
    const float* biases = params->biases()->data();
    const int64_t weightCount = params->weights()->size();
    const int64_t biasCount = params->biases()->size();
    if (geometry->kernel_x() == 1 && geometry->kernel_y() == 1)
        return new CXnConvolution1x1Strassen(geometry, backend, weights, weightCount, biases,
                                             biasCount);
    const auto* cpu = static_cast<CXnCpuBackend*>(backend);
    const XnConvolutionGeometryValues values(geometry);
    if (cpu->Mode() != 2 && XnWinogradApplies(values)) {
        const int32_t unit =
            XnWinogradChooseUnit(values, inputs[0], outputs[0], cpu->ThreadCount());
        if (unit > 1)
            return new CXnConvolutionWinograd(geometry, backend, weights, weightCount, biases,
                                              biasCount, unit);
    }
    return new CXnConvolutionTiledExecutor(geometry, backend, weights, weightCount, biases,
                                           biasCount);
}

void XnRegisterConvolutionOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Convolution, new CXnConvolutionFactory());
}
