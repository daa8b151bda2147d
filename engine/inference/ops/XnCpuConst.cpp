/*
 * Copies a constant stored in the model into output 0 during OnResize, leaving nothing for
 * execution to do. The output's memory must therefore exist when OnResize runs and must not be
 * overwritten between runs.
 */
#include "engine/inference/ops/XnCpuConst.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstring>
#include <utility>

namespace {

// The stored list of the content's data type, as bytes; empty when absent.
template <typename Element>
std::pair<const void*, uint64_t> ListBytes(const flatbuffers::Vector<Element>* list)
{
    if (!list)
        return {nullptr, 0};
    return {list->data(), uint64_t(list->size()) * sizeof(Element)};
}

// The data type selects which list is read. An unlisted type gives a null pointer with zero bytes,
// the same as an absent list, so one size check in OnResize covers both.
std::pair<const void*, uint64_t> StoredList(const xn::XnTensorContent* content)
{
    switch (content->data_type()) {
    case 1:
        return ListBytes(content->float32s());
    case 3:
        return ListBytes(content->int32s());
    case 12:
        return ListBytes(content->uint8s());
    default:
        return {nullptr, 0};
    }
}

} // namespace

CXnErrorCode CXnCpuConst::OnResize(const std::vector<CXnTensor*>&,
                                   const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    const xn::XnTensorContent* content = op->params_as_XnTensorContent();
    CXnTensor* output = outputs[0];
    const int64_t size = output->size();
    const auto [list, bytes] = content ? StoredList(content) : std::pair<const void*, uint64_t>{};
    // The negative test comes first because the cast would turn a negative size into a huge one. A
    // 2x3 float output needs 24 bytes, so six stored floats pass and five are refused; a longer
    // list is accepted and its tail ignored.
    if (size < 0 || uint64_t(size) > bytes) {
        EkDebugLogError("Const: the stored list is shorter than the output");
        return CXnErrorCode::InvalidInput;
    }
    // An empty output passes the check even without a list, and the null pointer must then not
    // reach memcpy.
    if (size > 0)
        std::memcpy(output->host, list, size_t(size));
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuConstCreator::OnCreate(const std::vector<CXnTensor*>&,
                                           const std::vector<CXnTensor*>&, const xn::Op*,
                                           CXnBackend* backend) const
{
    return new CXnCpuConst(backend);
}

void XnRegisterConstOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Const, new CXnCpuConstCreator);
    CXnCpuBackend::AddCreator(XnOpType_TrainableParam, new CXnCpuConstCreator);
}
