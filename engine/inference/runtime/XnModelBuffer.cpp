#include "engine/inference/runtime/XnModelBuffer.h"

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
