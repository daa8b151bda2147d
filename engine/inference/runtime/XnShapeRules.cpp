#include "engine/inference/runtime/XnShapeRules.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnLayoutShapeRules.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnSpatialShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"
#include "engine/inference/runtime/XnValueShapeRules.h"

const void* XnRequireParamsImpl(const xn::Op* op, const void* params, const char* tableName)
{
    if (!params) {
        EkDebugLogError("Can't compute size for %d, name=%s: no %s!", op->type(),
                        op->name() ? op->name()->c_str() : "", tableName);
    }
    return params;
}

bool XnHasInputAndOutput(const std::vector<CXnTensor*>& inputs,
                         const std::vector<CXnTensor*>& outputs)
{
    return !inputs.empty() && !outputs.empty();
}

bool XnInputValues(const CXnTensor* input, std::vector<int32_t>* values, int64_t count)
{
    if (count < 0)
        count = input->dimensions > 0 ? input->dim[0].extent : -1;
    if (count < 0 || input->type.bytes() != 4 || count > input->elementSize())
        return false;
    const CXnTensor* host = input;
    if (!input->host && input->device)
        host = CXnTensor::CreateHostTensorFrom(input, true);
    const bool readable = host && host->host;
    if (readable) {
        const int32_t* data = static_cast<const int32_t*>(host->host);
        values->assign(data, data + count);
    }
    if (host && host != input)
        const_cast<CXnTensor*>(host)->release();
    return readable;
}

bool XnSetExtents(CXnTensor* tensor, const std::vector<int32_t>& extents)
{
    if (extents.size() > size_t(CXnTensor::kMaxDimensions))
        return false;
    tensor->dimensions = int32_t(extents.size());
    for (size_t i = 0; i < extents.size(); ++i)
        tensor->dim[i].extent = extents[i];
    return true;
}

bool XnSetOutput(CXnTensor* output, const std::vector<int32_t>& extents, const CXnTensor* like)
{
    if (!XnSetExtents(output, extents))
        return false;
    output->type = like->type;
    output->layout = like->layout;
    return true;
}

bool CXnTensorConvertSizeComputer::OnComputeSize(const xn::Op* op,
                                                 const std::vector<CXnTensor*>& inputs,
                                                 const std::vector<CXnTensor*>& outputs) const
{
    if (inputs.empty() || outputs.empty() || inputs[0]->dimensions <= 1)
        return false;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    const auto* params =
        XnRequireParams(op, op->params_as_XnTensorConvertParams(), "XnTensorConvertParams");
    if (!params)
        return false;
    output->layout = XnLayoutFromDataFormat(params->destination_format());
    output->type = input->type;
    const int n = input->dimensions;
    output->dimensions = n;
    const bool fromLast = XnIsChannelLast(input->layout) && !XnIsChannelLast(output->layout);
    const bool toLast = !XnIsChannelLast(input->layout) && XnIsChannelLast(output->layout);
    for (int i = 0; i < n; ++i)
        output->dim[i].extent = input->dim[i].extent;
    if (n != 2 && fromLast) {
        output->dim[1].extent = input->dim[n - 1].extent;
        for (int i = 2; i < n; ++i)
            output->dim[i].extent = input->dim[i - 1].extent;
    }
    else if (n != 2 && toLast) {
        output->dim[n - 1].extent = input->dim[1].extent;
        for (int i = 1; i < n - 1; ++i)
            output->dim[i].extent = input->dim[i + 1].extent;
    }
    return true;
}

void XnRegisterShapeRules(CXnSizeComputerRegistry& registry)
{
    registry.Insert(new CXnTensorConvertSizeComputer, XnOpType_ConvertTensor);
    XnRegisterSpatialShapeRules(registry);
    XnRegisterLayoutShapeRules(registry);
    XnRegisterValueShapeRules(registry);
}
