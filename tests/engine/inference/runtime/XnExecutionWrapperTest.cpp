/*
 * Checks how CXnExecutionWrapper brings inputs from another backend to the one its execution runs
 * on, and how a pipeline ends a failed run. FakeBackend stands for a second device on host memory
 * and counts its copies, so the counters show which backend did each transfer, while the output
 * values show that the data was fresh. A CPU backend serves as the backup through which two other
 * devices exchange data. Tensors carry the backend they live on, and the wrapper must be resized
 * before it is run.
 */
#include "engine/inference/runtime/XnExecutionWrapper.h"

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnPipeline.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Marks the op whose execution FakeBackend makes fail on purpose.
constexpr int32_t kFailingType = 403;

// Copies input 0 to output 0, or fails for ops of the failing type.
class Copy : public CXnExecution {
public:
    Copy(CXnBackend* backend, bool fails) : CXnExecution(backend), m_fails(fails) {}
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        if (m_fails)
            return CXnErrorCode::InvalidInput;
        // Copies as many bytes as the input has, so the output must be at least as large.
        std::memcpy(outputs[0]->host, inputs[0]->host, size_t(inputs[0]->size()));
        return CXnErrorCode::NoError;
    }

private:
    bool m_fails;
};

// A second kind of device over plain host memory that counts its copies
// and the ends of its runs.
class FakeBackend : public CXnBackend {
public:
    explicit FakeBackend(uint32_t type) : CXnBackend(type) {}
    CXnExecution* OnCreate(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                           const xn::Op* op) override
    {
        // The op may be null; then the execution is one that succeeds.
        return new Copy(this, op && op->type() == kFailingType);
    }
    void OnResizeBegin() override {}
    void OnResizeEnd() override {}
    void OnExecuteBegin() override {}
    void OnExecuteEnd() override { ++executeEnds; }
    bool Probe() override { return true; }
    bool OnAcquireBuffer(CXnTensor* tensor, CXnStorageKind) override
    {
        // Every acquire adds a buffer that lives as long as the backend. When the outer vector
        // grows, the inner ones are moved and keep their storage, so host pointers given out
        // earlier stay valid.
        m_memory.emplace_back(size_t(tensor->size()));
        tensor->host = m_memory.back().data();
        return true;
    }
    bool OnReleaseBuffer(CXnTensor*, CXnStorageKind) override { return true; }
    bool OnTrimBuffers() override { return true; }
    bool OnResetBuffers() override { return true; }
    bool OnCopyBuffer(const CXnTensor* source, CXnTensor* destination) override
    {
        ++copies;
        std::memcpy(destination->host, source->host, size_t(source->size()));
        return true;
    }
    CXnBufferAllocator* GetAllocator(CXnStorageKind) override { return nullptr; }

    int copies = 0;
    int executeEnds = 0;

private:
    std::vector<std::vector<char>> m_memory;
};

using BackendHolder = std::unique_ptr<CXnBackend, XnReleased>;
using ExecutionHolder = std::unique_ptr<CXnExecution, XnReleased>;

// Four floats counting up from first, so first = 1 gives 1 2 3 4. Without a backend the tensor has
// only a shape and no memory.
XnTensorPtr Vector(CXnBackend* backend, float first)
{
    XnTensorPtr tensor = XnShapedTensor({4}, CXnTensorLayout::NCHW);
    if (backend) {
        tensor->backend = backend;
        backend->OnAcquireBuffer(tensor.get(), CXnStorageKind::Dynamic);
        for (int i = 0; i < 4; ++i)
            static_cast<float*>(tensor->host)[i] = first + float(i);
    }
    return tensor;
}

} // namespace

TEST(XnExecutionWrapper, InputsOfOtherBackendsAreStagedAndCopiedBeforeEachRun)
{
    BackendHolder cpu(new CXnCpuBackend(1, 0, 0, 1));
    auto* a = new FakeBackend(XnBackendVulkan);
    auto* b = new FakeBackend(XnBackendOpenCL);
    // The holders own the fakes; a and b remain as plain pointers to reach the counters.
    BackendHolder holdA(a), holdB(b);
    enum Where { A, B, Cpu };
    // The counts follow from two runs with one transfer each. From b to a takes two steps per run,
    // b into the backup and a out of it, hence 2 and 2. A constant input needs its one copy in
    // OnResize and none in the runs.
    const struct {
        Where input;
        Where execution;
        bool constant;
        int copiesA; // after preparing and two runs
        int copiesB;
    } cases[] = {
        {A, A, false, 0, 0},   // same backend: no staging
        {Cpu, A, false, 2, 0}, // from the backup: copied by the execution's backend
        {B, Cpu, false, 0, 2}, // to the backup: copied by the input's backend
        {B, A, false, 2, 2},   // between two others: through the backup
        {Cpu, A, true, 1, 0},  // a constant input is copied once, while preparing
    };
    CXnBackend* backends[] = {a, b, cpu.get()};
    for (const auto& c : cases) {
        // The fakes are shared by all cases, so their counters start again for each.
        a->copies = b->copies = 0;
        CXnBackend* own = backends[c.execution];
        XnTensorPtr input = Vector(backends[c.input], 1.0f);
        // Must be set before OnResize, which decides by it whether to copy at once.
        if (c.constant)
            input->usage = CXnTensorUsage::Constant;
        XnTensorPtr output = Vector(own, 0.0f);
        // The wrapper holds its own reference to the execution.
        ExecutionHolder execution(new Copy(own, false));
        ExecutionHolder wrapper(new CXnExecutionWrapper(cpu.get(), execution.get()));
        ASSERT_EQ(wrapper->OnResize({input.get()}, {output.get()}, nullptr), CXnErrorCode::NoError);
        for (int run = 0; run < 2; ++run) {
            // A new value for each run, 10 and then 11: a staged copy left over from the run
            // before would show in the output. The constant input stays as it was, since later
            // changes would not be copied.
            if (!c.constant)
                static_cast<float*>(input->host)[0] = float(10 + run);
            ASSERT_EQ(wrapper->OnExecute({input.get()}, {output.get()}), CXnErrorCode::NoError);
            EXPECT_EQ(static_cast<float*>(output->host)[0], c.constant ? 1.0f : float(10 + run));
            EXPECT_EQ(static_cast<float*>(output->host)[3], 4.0f);
        }
        EXPECT_EQ(a->copies, c.copiesA) << c.input << " " << c.execution;
        EXPECT_EQ(b->copies, c.copiesB) << c.input << " " << c.execution;
        // The wrapper reports the backend of the execution inside it, not the backup it was given.
        EXPECT_EQ(wrapper->backend(), own);
    }
}

TEST(XnExecutionWrapper, APipelineEndsItsRunAlsoAfterAFailure)
{
    BackendHolder cpu(new CXnCpuBackend(1, 0, 0, 1));
    auto* fake = new FakeBackend(XnBackendVulkan);
    BackendHolder holdFake(fake);
    // A chain of two copies behind the input: op 401 fills tensor 1 from tensor 0, then the
    // failing op reads tensor 1. The run thus breaks after one op has already succeeded.
    XnTestModel model({{XnOpType_Input, "in", {}, {0}, {4}},
                       {401, "first", {0}, {1}},
                       {kFailingType, "broken", {1}, {2}}},
                      {"in", "a", "b"});
    CXnScheduleInfo info = XnSchedule(model.model(), {CXnScheduleConfig{}});
    // The schedule gives the use counts beside the tensors; they are put into the tensors here,
    // before Prepare.
    for (auto& [useCount, tensor] : info.tensors)
        tensor->useCount = useCount;
    // Declared after both backends, so it is destroyed before them.
    std::unique_ptr<CXnPipeline, XnReleased> pipeline(
        new CXnPipeline(info.paths[0].units, fake, cpu.get()));
    ASSERT_EQ(pipeline->Prepare(), CXnErrorCode::NoError);
    EXPECT_EQ(pipeline->units()[0]->backendName, "VULKAN");
    // The code returned by the failing execution comes out of the pipeline unchanged.
    EXPECT_EQ(pipeline->Execute(), CXnErrorCode::InvalidInput);
    EXPECT_EQ(fake->executeEnds, 1);
    // A failed run does not block the next one, and that one is ended too, so the count reaches 2.
    EXPECT_EQ(pipeline->Execute(), CXnErrorCode::InvalidInput);
    EXPECT_EQ(fake->executeEnds, 2);
}
