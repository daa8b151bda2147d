#include "engine/inference/ops/XnCpuNonMaxSuppressionV2.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// Boxes and scores as session inputs, the maximum and the threshold as
// constants; the expected indices from a python implementation of the
// selection rules (the heap's own order for equal scores, float32 overlap),
// -1 in the slots after them.
const char* kNmsModels = R"(
def sift_up(heap, index):
    moving = heap[index]
    while index > 0:
        parent = (index - 1) // 2
        if not heap[parent][1] < moving[1]:
            break
        heap[index] = heap[parent]
        index = parent
    heap[index] = moving

def pop(heap):
    top, last = heap[0], heap.pop()
    if not heap:
        return top
    hole, size = 0, len(heap)
    while 2 * hole + 2 <= size:
        second = 2 * hole + 2
        child = second - 1 if second == size or heap[second - 1][1] > heap[second][1] else second
        heap[hole] = heap[child]
        hole = child
    heap[hole] = last
    sift_up(heap, hole)
    return top

def overlap(a, b):
    def extent(q):
        lo0, hi0, lo1, hi1 = min(q[0], q[2]), max(q[0], q[2]), min(q[1], q[3]), max(q[1], q[3])
        return lo0, hi0, lo1, hi1, np.float32(hi1 - lo1) * np.float32(hi0 - lo0)
    a0, a1, a2, a3, area_a = extent(a)
    b0, b1, b2, b3, area_b = extent(b)
    if area_a <= 0 or area_b <= 0:
        return np.float32(0)
    inter = (np.float32(max(np.float32(0), min(a3, b3) - max(a2, b2))) *
             np.float32(max(np.float32(0), min(a1, b1) - max(a0, b0))))
    return np.float32(inter / np.float32(np.float32(area_b + area_a) - inter))

def select(boxes, scores, maximum, threshold):
    heap = []
    for i, s in enumerate(scores):
        if s > np.float32(-3.4028235e38):
            heap.append((i, s))
            sift_up(heap, len(heap) - 1)
    selected = []
    while len(selected) < min(len(scores), maximum) and heap:
        c = pop(heap)[0]
        if all(overlap(boxes[c], boxes[k]) <= threshold for k in reversed(selected)):
            selected.append(c)
    return selected

def nms_case(boxes, scores, maximum, threshold, label=''):
    boxes, scores = np.asarray(boxes, np.float32), np.asarray(scores, np.float32)
    count = len(scores)
    ops = [op(34, None, [0], name='boxes', params=Table('XnInputParams', dims=i32(count, 4), data_format=0)),
           op(34, None, [1], name='scores', params=Table('XnInputParams', dims=i32(count), data_format=0)),
           op(11, None, [2], params=Table('XnTensorContent', dims=i32(1), data_type=3, int32s=i32(maximum))),
           op(11, None, [3], params=Table('XnTensorContent', dims=i32(1), data_type=1,
                                          float32s=f32(threshold))),
           op(42, [0, 1, 2, 3], [4], name='nms')]
    selected = select(boxes, scores, maximum, np.float32(threshold))
    slots = min(count, maximum)
    y = np.array(selected + [-1] * (slots - len(selected)), np.int32)
    return case(model_buffer(ops, ['boxes', 'scores', 'maximum', 'threshold', 'y'], ['y']),
                [('boxes', boxes), ('scores', scores)], [('y', y)], label=label or f'{count} boxes')

def apart(count):
    """Boxes that overlap nothing."""
    return [[3 * i, 0, 3 * i + 1, 1] for i in range(count)]
)";

} // namespace

TEST(XnCpuNonMaxSuppressionV2, SelectsAsThePythonRulesDo)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kNmsModels) + R"(
rng = np.random.default_rng(42)
corners = rng.uniform(0, 10, (60, 4)).astype(np.float32)
scores = rng.uniform(0, 1, 60).astype(np.float32)
scores[[5, 9, 17]] = scores[3]
scores[11] = -np.inf
scores[12] = np.nan
cases = [nms_case(corners, scores, 8, 0.3), nms_case(corners, scores, 200, 0.1),
         nms_case(corners, scores, 60, 0.6)]
for order in ([0, 2, 1, 3], [0, 2, 4, 1, 3]):
    count = len(order)
    c = nms_case(apart(count), [0.5] * count, count, 0.5, label=f'{count} equal scores')
    assert list(c[2][0][1]) == order
    cases.append(c)
same = [[0, 0, 2, 2], [2, 2, 0, 0]]
c = nms_case(same, [0.9, 0.8], 2, 0.5, label='identical boxes')
assert list(c[2][0][1]) == [0, -1]
cases.append(c)
# Intersection 1 over union 2: exactly the threshold, which does not suppress.
c = nms_case([[0, 0, 1, 1], [0, 0, 1, 2]], [0.9, 0.8], 2, 0.5, label='overlap at the threshold')
assert list(c[2][0][1]) == [0, 1]
cases.append(c)
# A box without width or height neither suppresses nor is suppressed.
c = nms_case([[0, 0, 0, 2], [0, 0, 2, 2], [0, 0, 0, 2], [0, 1, 2, 1]], [0.9, 0.8, 0.7, 0.6], 4, 0.1,
             label='degenerate boxes')
assert list(c[2][0][1]) == [0, 1, 2, 3]
cases.append(c)
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuNonMaxSuppressionV2, SlotsAfterTheSelectionHoldMinusOneOnEveryRun)
{
    // The first run fills every slot; the second selects one box of six.
    // The other slots must not keep the first run's indices.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kNmsModels) + R"(
emit_cases([nms_case(apart(6), [0.1, 0.6, 0.2, 0.5, 0.3, 0.4], 6, 0.5),
            nms_case([[0, 0, 4, 4]] * 6, [0.1, 0.6, 0.2, 0.5, 0.3, 0.4], 6, 0.5)])
)");
    ASSERT_EQ(cases.size(), 2u);
    for (const int threads : XnTestThreadCounts()) {
        const XnOpRunResult result = XnRunOpCase(cases[1], threads, {&cases[0]});
        EXPECT_EQ(result.code, CXnErrorCode::NoError);
        EXPECT_EQ(XnCompareOutputs(cases[1], result), "") << threads;
    }
}

TEST(XnCpuNonMaxSuppressionV2, AMaximumOfZeroOrLessSelectsNothing)
{
    // Sized by the maximum, such an output has no slots, which a session
    // refuses; run by hand on three slots, the execution selects nothing.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kNmsModels) + R"(
emit_cases([nms_case(apart(3), [0.1, 0.2, 0.3], 0, 0.5), nms_case(apart(3), [0.1, 0.2, 0.3], -2, 0.5)])
)");
    ASSERT_EQ(cases.size(), 2u);
    for (const XnOpCase& c : cases)
        EXPECT_NE(XnRunOpCase(c, 1).code, CXnErrorCode::NoError);

    CXnCpuBackend* backend = new CXnCpuBackend(1, 0, 0, 0);
    const float boxes[] = {0, 0, 1, 1, 3, 0, 4, 1, 6, 0, 7, 1};
    float scores[] = {0.1f, 0.2f, 0.3f}, threshold = 0.5f;
    for (int32_t maximum : {0, -2}) {
        XnTensorPtr b(CXnTensor::Create({3, 4}, CXnElementType{}, const_cast<float*>(boxes),
                                        CXnTensorLayout::NCHW));
        XnTensorPtr s(CXnTensor::Create({3}, CXnElementType{}, scores, CXnTensorLayout::NCHW));
        XnTensorPtr m(
            CXnTensor::Create({1}, {CXnElementType::Int, 32, 1}, &maximum, CXnTensorLayout::NCHW));
        XnTensorPtr t(CXnTensor::Create({1}, CXnElementType{}, &threshold, CXnTensorLayout::NCHW));
        int32_t slots[3] = {5, 5, 5};
        XnTensorPtr y(
            CXnTensor::Create({3}, {CXnElementType::Int, 32, 1}, slots, CXnTensorLayout::NCHW));
        CXnExecution* execution = new CXnCpuNonMaxSuppressionV2(backend);
        EXPECT_EQ(execution->OnExecute({b.get(), s.get(), m.get(), t.get()}, {y.get()}),
                  CXnErrorCode::NoError);
        execution->release();
        EXPECT_EQ(std::vector<int32_t>(slots, slots + 3), std::vector<int32_t>(3, -1)) << maximum;
    }
    backend->release();
}
