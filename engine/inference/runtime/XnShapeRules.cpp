#include "engine/inference/runtime/XnShapeRules.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnSpatialShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"

const void* XnRequireParamsImpl(const xn::Op* op, const void* params, const char* tableName)
{
    if (!params) {
        EkDebugLogError("Can't compute size for %d, name=%s: no %s!", op->type(),
                        op->name() ? op->name()->c_str() : "", tableName);
    }
    return params;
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
}
