#include "engine/inference/runtime/XnModelBuffer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <vector>

namespace {

constexpr flatbuffers::uoffset_t kMaxDepth = 64;
constexpr flatbuffers::uoffset_t kMaxTables = 1000000;

// The generated union verifier passes member ids it does not know (it is
// written for newer writers); a model buffer has no such members.
bool KnownParameterMembers(const xn::XnModel* model)
{
    const auto* ops = model->ops();
    if (!ops)
        return true;
    for (const xn::Op* op : *ops) {
        if (op->params_type() > xn::XnOpParams_MAX)
            return false;
    }
    return true;
}

} // namespace

bool XnVerifyModelBuffer(const void* buffer, uint64_t size)
{
    // The verifier addresses the buffer with 32-bit offsets.
    if (!buffer || size <= 4 || size >= FLATBUFFERS_MAX_BUFFER_SIZE)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    flatbuffers::Verifier::Options options;
    options.max_depth = kMaxDepth;
    options.max_tables = kMaxTables;
    options.check_alignment = true;
    flatbuffers::Verifier verifier(bytes, size_t(size), options);
    return xn::VerifyXnModelBuffer(verifier) && KnownParameterMembers(xn::GetXnModel(buffer));
}

namespace {

bool IndexesInRange(const flatbuffers::Vector<int32_t>* indexes, int64_t tensorCount, int32_t* bad)
{
    for (flatbuffers::uoffset_t i = 0; indexes && i < indexes->size(); ++i) {
        *bad = indexes->Get(i);
        if (*bad < 0 || *bad >= tensorCount)
            return false;
    }
    return true;
}

// A tensor among both the inputs and the outputs of `op`, or -1: an op that
// writes what it reads would size the tensor anew over the memory it was
// given for the old shape.
int32_t ReadAndWritten(const xn::Op* op)
{
    const auto* inputs = op->inputs();
    const auto* outputs = op->outputs();
    for (flatbuffers::uoffset_t i = 0; inputs && outputs && i < outputs->size(); ++i) {
        const int32_t tensor = outputs->Get(i);
        if (std::find(inputs->begin(), inputs->end(), tensor) != inputs->end())
            return tensor;
    }
    return -1;
}

// An output of `op` that an op before it already wrote, or -1; marks the
// outputs as written. A second writer would size the tensor anew over the
// first one's memory.
int32_t Rewritten(const xn::Op* op, std::vector<bool>* written)
{
    const auto* outputs = op->outputs();
    for (flatbuffers::uoffset_t i = 0; outputs && i < outputs->size(); ++i) {
        const int32_t tensor = outputs->Get(i);
        if ((*written)[size_t(tensor)])
            return tensor;
        (*written)[size_t(tensor)] = true;
    }
    return -1;
}

} // namespace

bool XnCheckModelGraph(const xn::XnModel* model)
{
    const auto* ops = model->ops();
    const int64_t tensorCount = model->tensor_names() ? model->tensor_names()->size() : 0;
    std::vector<bool> written(size_t(tensorCount), false);
    for (flatbuffers::uoffset_t i = 0; ops && i < ops->size(); ++i) {
        const xn::Op* op = ops->Get(i);
        const char* name = op->name() ? op->name()->c_str() : "";
        int32_t bad = 0;
        if (!IndexesInRange(op->inputs(), tensorCount, &bad) ||
            !IndexesInRange(op->outputs(), tensorCount, &bad)) {
            EkDebugLogError("Invalid Model, the %u op (%s) uses tensor %d of %lld!", i, name, bad,
                            static_cast<long long>(tensorCount));
            return false;
        }
        const int32_t again = Rewritten(op, &written);
        if (again >= 0) {
            EkDebugLogError("Invalid Model, the %u op (%s) writes tensor %d, which another op "
                            "writes!",
                            i, name, again);
            return false;
        }
        const int32_t both = ReadAndWritten(op);
        if (both >= 0) {
            EkDebugLogError("Invalid Model, the %u op (%s) writes tensor %d, which it reads!", i,
                            name, both);
            return false;
        }
        if (op->type() == XnOpType_Input &&
            (!op->params_as_XnInputParams() || !op->outputs() || op->outputs()->size() == 0)) {
            EkDebugLogError("Invalid Model, the %u op (%s) is an input without a shape!", i, name);
            return false;
        }
    }
    return true;
}
