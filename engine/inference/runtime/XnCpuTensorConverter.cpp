#include "engine/inference/runtime/XnCpuTensorConverter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnTensorConvert.h"

#include <atomic>

bool CXnCpuTensorConverter::Convert(const CXnTensor* source, CXnTensor* destination)
{
    if (!source->host || !destination->host)
        return false;
    if (CPUTensorConvert(source, destination) != CXnErrorCode::NoError) {
        EkDebugLogError("CXnCpuTensorConverter::Convert() failed!");
        return false;
    }
    return true;
}

CXnErrorCode CXnCpuTensorConverter::OnExecute(const std::vector<CXnTensor*>& inputs,
                                              const std::vector<CXnTensor*>& outputs)
{
    if (inputs.empty() || outputs.empty() || !inputs[0]->host || !outputs[0]->host)
        return CXnErrorCode::InvalidInput;
    const CXnTensor* source = inputs[0];
    CXnTensor* destination = outputs[0];
    bool copied = false;
    const CXnErrorCode checked = XnCopyWhenSameLayout(source, destination, &copied);
    if (copied || checked != CXnErrorCode::NoError)
        return checked;
    const XnConversionGeometry g = XnConversionGeometryOf(source);
    const long sourceBatch = long(g.width) * source->dim[0].stride;
    const long destinationBatch = long(g.width) * destination->dim[0].stride;

    auto* cpu = static_cast<CXnCpuBackend*>(backend());
    const int threads = cpu->ThreadCount();
    std::atomic<bool> failed{false};
    const auto convertBatches = [&](int32_t part) {
        for (long b = part; b < g.batch; b += threads) {
            const CXnErrorCode result = XnConvertLayoutBatches(
                static_cast<const char*>(source->host) + b * sourceBatch,
                static_cast<char*>(destination->host) + b * destinationBatch, source->layout,
                destination->layout, 1, g.area, g.channels, g.width);
            if (result != CXnErrorCode::NoError) {
                EkDebugLogError("Error for convert");
                failed.store(true);
                return;
            }
        }
    };
    cpu->ThreadPool()->Enqueue(convertBatches, threads);
    // A partly written output must not pass for a converted one.
    return failed.load() ? CXnErrorCode::NotSupported : CXnErrorCode::NoError;
}

CXnExecution* CXnCpuTensorConverterFactory::OnCreate(const std::vector<CXnTensor*>&,
                                                     const std::vector<CXnTensor*>&, const xn::Op*,
                                                     CXnBackend* backend) const
{
    return new CXnCpuTensorConverter(backend);
}
