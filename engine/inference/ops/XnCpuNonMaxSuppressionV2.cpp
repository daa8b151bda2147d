#include "engine/inference/ops/XnCpuNonMaxSuppressionV2.h"

#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cfloat>

namespace {

struct Candidate {
    int32_t box;
    float score;
};

// A max-heap keyed on the score alone. Its pop moves the hole at the root
// down along the larger child (the second unless the first is strictly
// larger), then sifts the former last entry up from the hole, so that equal
// scores leave in an order of their own (four: 0, 2, 1, 3).
class CandidateHeap {
public:
    bool empty() const { return m_entries.empty(); }

    void Push(Candidate candidate)
    {
        m_entries.push_back(candidate);
        SiftUp(m_entries.size() - 1);
    }

    Candidate Pop()
    {
        const Candidate top = m_entries.front();
        const Candidate last = m_entries.back();
        m_entries.pop_back();
        const size_t size = m_entries.size();
        if (size == 0)
            return top;
        size_t hole = 0;
        for (size_t second = 2; second <= size; second = 2 * hole + 2) {
            const bool first =
                second == size || m_entries[second - 1].score > m_entries[second].score;
            const size_t child = first ? second - 1 : second;
            m_entries[hole] = m_entries[child];
            hole = child;
        }
        m_entries[hole] = last;
        SiftUp(hole);
        return top;
    }

private:
    void SiftUp(size_t index)
    {
        const Candidate moving = m_entries[index];
        while (index > 0) {
            const size_t parent = (index - 1) / 2;
            if (!(m_entries[parent].score < moving.score))
                break;
            m_entries[index] = m_entries[parent];
            index = parent;
        }
        m_entries[index] = moving;
    }

    std::vector<Candidate> m_entries;
};

struct Extent {
    float lo0, hi0, lo1, hi1;

    explicit Extent(const float* q)
        : lo0(std::min(q[0], q[2])), hi0(std::max(q[0], q[2])), lo1(std::min(q[1], q[3])),
          hi1(std::max(q[1], q[3]))
    {
    }
    float area() const { return (hi1 - lo1) * (hi0 - lo0); }
};

// Intersection over union; 0 when either box has no area.
float Overlap(const float* candidate, const float* selected)
{
    const Extent a(candidate), b(selected);
    const float areaA = a.area(), areaB = b.area();
    if (areaA <= 0.0f || areaB <= 0.0f)
        return 0.0f;
    const float intersection = std::max(0.0f, std::min(a.hi1, b.hi1) - std::max(a.lo1, b.lo1)) *
                               std::max(0.0f, std::min(a.hi0, b.hi0) - std::max(a.lo0, b.lo0));
    return intersection / (areaB + areaA - intersection);
}

} // namespace

std::vector<int32_t> XnSelectBoxes(const float* boxes, const float* scores, int32_t count,
                                   int32_t maximum, float threshold)
{
    // Every score above the lowest finite float (so neither -inf nor NaN).
    constexpr float kScoreThreshold = -FLT_MAX;
    CandidateHeap heap;
    for (int32_t i = 0; i < count; ++i) {
        if (scores[i] > kScoreThreshold)
            heap.Push({i, scores[i]});
    }
    const int32_t limit = std::min(count, maximum);
    std::vector<int32_t> selected;
    while (int32_t(selected.size()) < limit && !heap.empty()) {
        const Candidate candidate = heap.Pop();
        const float* box = boxes + 4 * int64_t(candidate.box);
        const bool suppressed = std::any_of(selected.rbegin(), selected.rend(), [&](int32_t kept) {
            return Overlap(box, boxes + 4 * int64_t(kept)) > threshold;
        });
        if (!suppressed)
            selected.push_back(candidate.box);
    }
    return selected;
}

CXnErrorCode CXnCpuNonMaxSuppressionV2::OnExecute(const std::vector<CXnTensor*>& inputs,
                                                  const std::vector<CXnTensor*>& outputs)
{
    const std::vector<int32_t> selected = XnSelectBoxes(
        static_cast<const float*>(inputs[0]->host), static_cast<const float*>(inputs[1]->host),
        inputs[0]->dim[0].extent, *static_cast<const int32_t*>(inputs[2]->host),
        *static_cast<const float*>(inputs[3]->host));
    // Slots past the selection hold -1, never whatever the memory held
    // before, so that a reader can tell where the indices end.
    CXnTensor* output = outputs[0];
    auto* indices = static_cast<int32_t*>(output->host);
    const int64_t slots = std::max<int64_t>(output->elementSize(), 0);
    for (int64_t i = 0; i < slots; ++i)
        indices[i] = i < int64_t(selected.size()) ? selected[size_t(i)] : -1;
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuNonMaxSuppressionV2Creator::OnCreate(const std::vector<CXnTensor*>&,
                                                         const std::vector<CXnTensor*>&,
                                                         const xn::Op*, CXnBackend* backend) const
{
    return new CXnCpuNonMaxSuppressionV2(backend);
}

void XnRegisterNonMaxSuppressionOps()
{
    CXnCpuBackend::AddCreator(XnOpType_NonMaxSuppressionV2, new CXnCpuNonMaxSuppressionV2Creator);
}
