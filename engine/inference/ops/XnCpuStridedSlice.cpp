/*
 * Turns begin, end, stride and mask values into a four-dimensional copy plan at resize, then
 * replays the plan at execute as nested loops over 32-bit words. OnResize reads the host memory of
 * inputs 1 to 3, so they must hold their data by then. OnExecute does not look at them again: it
 * uses the plan and the host pointers of input 0 and output 0, and so needs a successful resize
 * first. The creator passes on the op's data type, which is checked only at execute.
 */
#include "engine/inference/ops/XnCpuStridedSlice.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A null host, no elements or a width other than 4 bytes gives an empty list. Empty begins mean
// that no dimension is sliced; ends or strides shorter than begins make OnResize refuse.
std::vector<int32_t> Values(const CXnTensor* tensor)
{
    const auto* values = static_cast<const int32_t*>(tensor->host);
    const int64_t count = tensor->elementSize();
    if (!values || count <= 0 || tensor->type.bytes() != 4)
        return {};
    return std::vector<int32_t>(values, values + count);
}

// How many steps from `begin` stay inside 0 .. extent - 1.
int32_t StepsInside(int32_t begin, int32_t stride, int32_t extent)
{
    if (begin < 0 || begin >= extent)
        return 0;
    // Counts begin itself plus the whole strides up to the edge: extent 10, begin 2, stride 3
    // gives 7 / 3 + 1 = 3 (2, 5, 8), and begin 7, stride -3 gives 7 / 3 + 1 = 3 (7, 4, 1).
    return stride > 0 ? (extent - 1 - begin) / stride + 1 : begin / -stride + 1;
}

} // namespace

CXnErrorCode CXnCpuStridedSlice::OnResize(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    const CXnTensor* input = inputs[0];
    const CXnTensor* output = outputs[0];
    const xn::XnStridedSliceParams* params = op->params_as_XnStridedSliceParams();
    const int32_t beginMask = params ? params->begin_mask() : 0;
    const int32_t endMask = params ? params->end_mask() : 0;
    const int32_t shrinkMask = params ? params->shrink_mask() : 0;
    const int32_t rank = input->dimensions;
    const std::vector<int32_t> begins = Values(inputs[1]);
    const std::vector<int32_t> ends = Values(inputs[2]);
    const std::vector<int32_t> strides = Values(inputs[3]);
    const size_t sliced = begins.size();
    if (input->type.bytes() != 4 || output->type.bytes() != 4 || sliced > size_t(rank) ||
        ends.size() < sliced || strides.size() < sliced) {
        EkDebugLogError("StridedSlice: inputs do not suit a slice of %d dimensions", rank);
        return CXnErrorCode::InvalidInput;
    }
    m_begins.clear();
    m_strides.clear();
    m_extents.clear();
    for (int32_t d = 0; d < rank; ++d) {
        const int32_t extent = input->dim[d].extent;
        const uint32_t bit = 1u << d;
        // Dimensions past the listed begins are taken whole.
        if (size_t(d) >= sliced) {
            m_begins.push_back(0);
            m_strides.push_back(1);
            m_extents.push_back(extent);
            continue;
        }
        int32_t begin = 0;
        if (!(beginMask & bit)) {
            // Clamped before the wrap, so that one addition is enough: with extent 5, -2 becomes
            // 3, while -9 clamps to -5 and becomes 0.
            begin = std::max(std::min(begins[d], extent - 1), -extent);
            begin += begin < 0 ? extent : 0;
        }
        int32_t end = extent;
        if (!(endMask & bit)) {
            // The lower limit is one further than for begin, so that an end can wrap to -1 and let
            // a negative stride reach element 0: extent 5, begin 4, end -6, stride -1 spans -5 and
            // selects 5 elements.
            end = std::max(std::min(ends[d], extent), -extent - 1);
            end += end < 0 ? extent : 0;
        }
        const bool shrink = shrinkMask & bit;
        // A shrunk dimension takes the one element at begin, so its listed stride is ignored, even
        // a 0.
        const int32_t stride = shrink ? 1 : strides[d];
        if (stride == 0) {
            EkDebugLogError("StridedSlice: stride 0 at dimension %d", d);
            return CXnErrorCode::InvalidInput;
        }
        int32_t count = 1;
        if (!shrink) {
            // A stride against the direction of end - begin, or end equal
            // to begin, selects nothing.
            const int64_t span = int64_t(end) - begin;
            // Rounds up: begin 1, end 8, stride 3 spans 7 and gives 6 / 3 + 1 = 3 elements (1, 4,
            // 7).
            count = span == 0 || (span > 0) != (stride > 0)
                        ? 0
                        : int32_t((std::llabs(span) - 1) / std::abs(int64_t(stride)) + 1);
        }
        m_begins.push_back(begin);
        m_strides.push_back(stride);
        // The second bound also brings a shrunk dimension of extent 0 down from 1 element to none.
        m_extents.push_back(std::min(count, StepsInside(begin, stride, extent)));
    }

    // The output's extents over the input's dimensions: a shrunk one is 1.
    std::vector<int32_t> outputExtents;
    int32_t next = 0;
    for (int32_t d = 0; d < rank; ++d) {
        // Kept dimensions use up the output's extents in order: rank 3, shrink mask 2 and output
        // {4, 6} give {4, 1, 6}.
        const bool shrunk = size_t(d) < sliced && (shrinkMask & (1u << d));
        if (!shrunk && next >= output->dimensions)
            break;
        outputExtents.push_back(shrunk ? 1 : output->dim[next++].extent);
    }
    // Too few output dimensions leave the list short and too many leave next behind; both are
    // refused. The rank has to be checked before the kRank arrays below are filled.
    if (rank > kRank || rank < 1 || next != output->dimensions ||
        int32_t(outputExtents.size()) != rank) {
        EkDebugLogError("StridedSlice: the output's shape does not follow from the masks");
        return CXnErrorCode::InvalidInput;
    }
    const int32_t pad = kRank - rank;
    int64_t copied = 1, held = 1;
    for (int32_t d = 0; d < kRank; ++d) {
        const bool real = d >= pad;
        m_inputExtents[d] = real ? input->dim[d - pad].extent : 1;
        m_outputExtents[d] = real ? outputExtents[d - pad] : 1;
        m_copied[d] = real ? std::min(m_extents[d - pad], m_outputExtents[d]) : 1;
        copied *= m_copied[d];
        held *= m_outputExtents[d];
    }
    // Selecting 3 elements for an output extent of 5 leaves 2 unwritten, so execute zeroes the
    // output first; a full cover skips that.
    m_clearFirst = copied < held;
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuStridedSlice::OnExecute(const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs)
{
    switch (m_dataType) {
    case 1:
    case 2:
    case 3:
    case 9:
        break;
    default:
        return CXnErrorCode::NotSupported;
    }
    const auto* source = static_cast<const uint32_t*>(inputs[0]->host);
    auto* destination = static_cast<uint32_t*>(outputs[0]->host);
    if (m_clearFirst)
        std::memset(destination, 0, size_t(outputs[0]->size()));
    // m_begins has one entry per input dimension, so its size gives back the rank: rank 3 has a
    // pad of 1 and the outermost loop runs once.
    const int32_t pad = kRank - int32_t(m_begins.size());
    int32_t begin[kRank], stride[kRank];
    for (int32_t d = 0; d < kRank; ++d) {
        begin[d] = d < pad ? 0 : m_begins[d - pad];
        stride[d] = d < pad ? 1 : m_strides[d - pad];
    }
    const int32_t* in = m_inputExtents;
    const int32_t* out = m_outputExtents;
    for (int64_t a = 0; a < m_copied[0]; ++a) {
        const int64_t ia = begin[0] + a * stride[0];
        for (int64_t b = 0; b < m_copied[1]; ++b) {
            // Offsets are folded from the outside in over dense row-major extents, with strides
            // applied to the input only. For input {1, 1, 4, 5}, begin 1 and stride 2 in the third
            // dimension, c = 1 and e = 0 read row 3, word 15.
            const int64_t ib = ia * in[1] + begin[1] + b * stride[1];
            const int64_t ob = a * out[1] + b;
            for (int64_t c = 0; c < m_copied[2]; ++c) {
                const int64_t ic = ib * in[2] + begin[2] + c * stride[2];
                const int64_t oc = ob * out[2] + c;
                for (int64_t e = 0; e < m_copied[3]; ++e)
                    destination[oc * out[3] + e] = source[ic * in[3] + begin[3] + e * stride[3]];
            }
        }
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuStridedSliceCreator::OnCreate(const std::vector<CXnTensor*>&,
                                                  const std::vector<CXnTensor*>&, const xn::Op* op,
                                                  CXnBackend* backend) const
{
    const xn::XnStridedSliceParams* params = op->params_as_XnStridedSliceParams();
    // Without slice parameters the type is 0, which OnExecute answers with NotSupported.
    return new CXnCpuStridedSlice(backend, params ? params->data_type() : 0);
}

void XnRegisterStridedSliceOps()
{
    CXnCpuBackend::AddCreator(XnOpType_StridedSlice, new CXnCpuStridedSliceCreator);
}
