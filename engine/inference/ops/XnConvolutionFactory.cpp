#include "engine/inference/ops/XnConvolutionFactory.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/inference/ops/XnConvolution1x1Strassen.h"
#include "engine/inference/ops/XnConvolutionTiledExecutor.h"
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

// The model's values must describe what the executions read: positive
// kernel, stride and dilation fields, a usable pad list, and exactly
// oc x ic x ky x kx weights and oc biases, oc from the geometry and ic from
// input 0.
bool ModelValuesFit(const xn::XnConvolutionGeometry* geometry,
                    const xn::XnConvolutionParams* params, const CXnTensor* input, const char* name)
{
    const int32_t fields[] = {geometry->kernel_x(), geometry->kernel_y(), geometry->stride_x(),
                              geometry->stride_y(), geometry->dilate_x(), geometry->dilate_y()};
    for (const int32_t field : fields) {
        if (field < 1) {
            EkDebugLogError("%s: kernel, stride and dilation must be positive!", name);
            return false;
        }
    }
    if (geometry->pads() && geometry->pads()->size() < 2) {
        EkDebugLogError("%s: the pad list holds fewer than 2 pads!", name);
        return false;
    }
    const int64_t outputs = geometry->output_count();
    const int64_t inputs = input->channel();
    const int64_t weights =
        CheckedProduct({outputs, inputs, geometry->kernel_y(), geometry->kernel_x()});
    if (outputs < 1 || inputs < 1 || weights != int64_t(params->weights()->size()) ||
        outputs != int64_t(params->biases()->size())) {
        EkDebugLogError("%s: %u weights and %u biases do not fit %d x %d x %d x %d!", name,
                        params->weights()->size(), params->biases()->size(), int(outputs),
                        int(inputs), geometry->kernel_y(), geometry->kernel_x());
        return false;
    }
    return true;
}

} // namespace

CXnExecution* CXnConvolutionFactory::OnCreate(const std::vector<CXnTensor*>& inputs,
                                              const std::vector<CXnTensor*>& outputs,
                                              const xn::Op* op, CXnBackend* backend) const
{
    const char* name = op->name() ? op->name()->c_str() : XnOpTypeName(op->type());
    const xn::XnConvolutionParams* params = op->params_as_XnConvolutionParams();
    const xn::XnConvolutionGeometry* geometry = params ? params->geometry() : nullptr;
    if (!geometry || inputs.empty() || outputs.empty()) {
        EkDebugLogError("%s has no convolution parameters!", name);
        return nullptr;
    }
    if (inputs.size() >= 2) {
        EkDebugLogError("Convolution with multiplie inputs is not supported!");
        return nullptr;
    }
    if (params->internal_quant()) {
        EkDebugLogError("Internal quantization is not supported!");
        return nullptr;
    }
    if (!params->weights() || !params->biases()) {
        EkDebugLogError("%s has no weight or bias!", name);
        return nullptr;
    }
    if (geometry->group() != 1) {
        EkDebugLogError("Convolution with more than one group is not supported!");
        return nullptr;
    }
    if (!ModelValuesFit(geometry, params, inputs[0], name))
        return nullptr;

    const float* weights = params->weights()->data();
    const float* biases = params->biases()->data();
    const int64_t weightCount = params->weights()->size();
    const int64_t biasCount = params->biases()->size();
    if (geometry->kernel_x() == 1 && geometry->kernel_y() == 1)
        return new CXnConvolution1x1Strassen(geometry, backend, weights, weightCount, biases,
                                             biasCount);
    return new CXnConvolutionTiledExecutor(geometry, backend, weights, weightCount, biases,
                                           biasCount);
}

void XnRegisterConvolutionOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Convolution, new CXnConvolutionFactory());
}
