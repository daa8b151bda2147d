#include "engine/inference/runtime/XnPipeline.h"

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnSizeComputer.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Op type slots without an execution of the runtime's own, for the test's.
enum TestOpType : int32_t {
    kSource = 400,      // no inputs; writes 1, 2, ... into a 16-float output
    kCopy = 401,        // copies input 0 to output 0
    kFailResize = 402,  // OnResize gives InvalidValue
    kFailExecute = 403, // OnExecute gives InvalidInput
    kRefused = 404,     // the creator gives no execution
    kShapeReader = 268, // ZeroGrad: reads only its input's shape
};

struct Counts {
    int sourceRuns = 0;
    int copyRuns = 0;
};
Counts counts;

class TestExecution : public CXnExecution {
public:
    TestExecution(CXnBackend* backend, int32_t type) : CXnExecution(backend), m_type(type) {}
    CXnErrorCode OnResize(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                          const xn::Op*) override
    {
        return m_type == kFailResize ? CXnErrorCode::InvalidValue : CXnErrorCode::NoError;
    }
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        auto* out = static_cast<float*>(outputs[0]->host);
        switch (m_type) {
        case kSource:
            ++counts.sourceRuns;
            for (int i = 0; i < 16; ++i)
                out[i] = float(i + 1);
            break;
        case kShapeReader:
            std::fill(out, out + outputs[0]->elementSize(), float(inputs[0]->dimensions));
            break;
        case kFailExecute:
            return CXnErrorCode::InvalidInput;
        default:
            ++counts.copyRuns;
            std::memcpy(out, inputs[0]->host, size_t(inputs[0]->size()));
        }
        return CXnErrorCode::NoError;
    }

private:
    int32_t m_type;
};

class TestCreator : public CXnCpuBackend::Creator {
public:
    explicit TestCreator(int32_t type) : m_type(type) {}
    CXnExecution* OnCreate(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                           const xn::Op*, CXnBackend* backend) const override
    {
        return m_type == kRefused ? nullptr : new TestExecution(backend, m_type);
    }

private:
    int32_t m_type;
};

class SourceSize : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>&,
                       const std::vector<CXnTensor*>& outputs) const override
    {
        outputs[0]->dimensions = 1;
        outputs[0]->dim[0].extent = 16;
        outputs[0]->layout = CXnTensorLayout::NCHW;
        return true;
    }
};

void RegisterTestOps()
{
    static const bool registered = [] {
        for (int32_t type : {kSource, kCopy, kFailResize, kFailExecute, kRefused, kShapeReader})
            CXnCpuBackend::AddCreator(type, new TestCreator(type));
        CXnSizeComputerRegistry::Get().Insert(new SourceSize, kSource);
        return true;
    }();
    (void)registered;
}

using BackendHolder = std::unique_ptr<CXnCpuBackend, XnReleased>;
using PipelineHolder = std::unique_ptr<CXnPipeline, XnReleased>;

// A model scheduled into one pipeline on a CPU backend, use counts set as a
// session sets them.
struct PreparedModel {
    PreparedModel(const std::vector<XnTestOp>& ops, const std::vector<std::string>& tensors,
                  const std::vector<std::string>& outputs = {})
        : model(ops, tensors, outputs), info(XnSchedule(model.model(), {CXnScheduleConfig{}})),
          backend(new CXnCpuBackend(1, 0, 0, 1)),
          pipeline(new CXnPipeline(info.paths[0].units, backend.get(), backend.get()))
    {
        RegisterTestOps();
        counts = {};
        for (auto& [useCount, tensor] : info.tensors)
            tensor->useCount = useCount;
    }
    CXnTensor* tensor(size_t index) const { return info.tensors[index].second.get(); }
    const CXnPipeline::Unit& unit(size_t index) const { return *pipeline->units()[index]; }
    float* floats(size_t index) const { return static_cast<float*>(tensor(index)->host); }

    XnTestModel model;
    CXnScheduleInfo info;
    BackendHolder backend;
    PipelineHolder pipeline;
};

} // namespace

TEST(XnPipeline, AConstantUnitRunsWhilePreparingOnly)
{
    PreparedModel p({{kSource, "source", {}, {0}}, {kCopy, "copy", {0}, {1}}}, {"s", "c"});
    ASSERT_EQ(p.pipeline->Prepare(), CXnErrorCode::NoError);
    EXPECT_TRUE(p.unit(0).constant);
    EXPECT_TRUE(p.unit(1).constant); // its only input is constant
    EXPECT_EQ(p.tensor(0)->usage, CXnTensorUsage::Constant);
    EXPECT_EQ(counts.sourceRuns, 1);
    EXPECT_EQ(counts.copyRuns, 1);
    EXPECT_EQ(p.floats(1)[15], 16.0f);
    EXPECT_EQ(p.unit(0).backendName, "CPU");
    EXPECT_EQ(p.unit(1).typeName, "");

    EXPECT_EQ(p.pipeline->Execute(), CXnErrorCode::NoError);
    EXPECT_EQ(counts.sourceRuns, 1);
    EXPECT_EQ(counts.copyRuns, 1);
}

TEST(XnPipeline, AUnitReadingOnlyShapesOfARunTimeInputIsConstant)
{
    PreparedModel p({{XnOpType_Input, "in", {}, {0}, {1, 4}},
                     {kShapeReader, "shape", {0}, {1}},
                     {kCopy, "copy", {0}, {2}}},
                    {"in", "shape", "copied"});
    ASSERT_EQ(p.pipeline->Prepare(), CXnErrorCode::NoError);
    EXPECT_TRUE(p.unit(0).constant);
    EXPECT_FALSE(p.unit(1).constant);
    EXPECT_EQ(p.floats(1)[0], 2.0f);
    EXPECT_EQ(p.tensor(1)->usage, CXnTensorUsage::Constant);

    const float values[] = {5, 6, 7, 8};
    std::memcpy(p.floats(0), values, sizeof values);
    EXPECT_EQ(p.pipeline->Execute(), CXnErrorCode::NoError);
    EXPECT_EQ(counts.copyRuns, 1);
    EXPECT_EQ(p.floats(2)[3], 8.0f);
}

TEST(XnPipeline, MemoryReturnsAfterTheLastConsumer)
{
    // t1 is read by c2 and c3; t2 and t3 are intermediates, t4 and t5 are outputs.
    PreparedModel p({{XnOpType_Input, "in", {}, {0}, {16}},
                     {kCopy, "c1", {0}, {1}},
                     {kCopy, "c2", {1}, {2}},
                     {kCopy, "c3", {1}, {3}},
                     {kCopy, "c4", {2}, {4}},
                     {kCopy, "c5", {3}, {5}}},
                    {"t0", "t1", "t2", "t3", "t4", "t5"});
    ASSERT_EQ(p.pipeline->Prepare(), CXnErrorCode::NoError);
    // t1 lives until c3 has been prepared: t2 and t3 get memory of their own.
    EXPECT_NE(p.tensor(2)->host, p.tensor(1)->host);
    EXPECT_NE(p.tensor(3)->host, p.tensor(1)->host);
    // After c3, t1's memory went back and c4's output takes it.
    EXPECT_EQ(p.tensor(4)->host, p.tensor(1)->host);
    EXPECT_EQ(p.tensor(5)->host, p.tensor(2)->host);
}

TEST(XnPipeline, FailuresGiveTheirCodesAndLines)
{
    const struct {
        std::vector<XnTestOp> ops;
        std::vector<int32_t> inputShape;
        CXnErrorCode code;
        std::vector<std::string> log;
    } cases[] = {
        {{{kCopy, "huge", {0}, {1}}},
         {1 << 20, 1 << 20, 1 << 12},
         CXnErrorCode::OutOfMemory,
         {"Tensor of 18014398509481984 bytes passes the session limit of 1073741824 bytes!\r\n",
          "Alloc buffer failed for cpu backend!\r\n", "Resize error for huge! code=1\r\n"}},
        {{{kRefused, "refused", {0}, {1}}},
         {4},
         CXnErrorCode::NotSupported,
         {"The Creator Don't support type [], refused\r\n",
          "Resize error for refused! code=2\r\n"}},
        {{{kCopy, "empty", {0}, {1}}},
         {4, 0},
         CXnErrorCode::ComputeSizeError,
         {"The empty's input is not ready!\r\n", "Resize error for empty! code=3\r\n"}},
        {{{kCopy, "", {0}, {1, 2}}},
         {4},
         CXnErrorCode::ComputeSizeError,
         {"Can't compute size for 401, name=!\r\n"}},
        {{{kFailResize, "resize", {0}, {1}}},
         {4},
         CXnErrorCode::InvalidValue,
         {"Resize error for resize! code=5\r\n"}},
    };
    EkLogCapture capture;
    for (const auto& c : cases) {
        PreparedModel p(c.ops, {"in", "out", "other"});
        p.tensor(0)->dimensions = int32_t(c.inputShape.size());
        for (size_t i = 0; i < c.inputShape.size(); ++i)
            p.tensor(0)->dim[i].extent = c.inputShape[i];
        capture.clear();
        EXPECT_EQ(p.pipeline->Prepare(), c.code);
        EXPECT_EQ(capture.messages(), c.log);
        EXPECT_EQ(p.unit(0).execution, nullptr);
        // Prepared once whatever the outcome; running finds no execution.
        capture.clear();
        EXPECT_EQ(p.pipeline->Prepare(), CXnErrorCode::NoError);
        EXPECT_EQ(capture.messages(),
                  std::vector<std::string>{"Try to prepare a pipeline unit more than once!\r\n"});
        EXPECT_EQ(p.pipeline->Execute(), CXnErrorCode::NoExecution);
    }
}

TEST(XnPipeline, ARunStopsAtTheFirstFailureAndStillEnds)
{
    PreparedModel p({{XnOpType_Input, "in", {}, {0}, {1, 4}},
                     {kCopy, "first", {0}, {1}},
                     {kFailExecute, "broken", {1}, {2}},
                     {kCopy, "last", {2}, {3}}},
                    {"in", "a", "b", "c"});
    ASSERT_EQ(p.pipeline->Prepare(), CXnErrorCode::NoError);
    EkLogCapture capture;
    EXPECT_EQ(p.pipeline->Execute(), CXnErrorCode::InvalidInput);
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"Execute Error for broken!, code=10\r\n"});
    EXPECT_EQ(counts.copyRuns, 1);
    EXPECT_EQ(p.pipeline->ReleaseCache(), CXnErrorCode::NoError);
}

TEST(XnPipeline, PackedOutputsOfFewerThanFourDimensionsGetUnitExtents)
{
    PreparedModel p({{XnOpType_Input, "in", {}, {0}, {2, 3}}, {kCopy, "copy", {0}, {1}}},
                    {"in", "out"});
    p.tensor(0)->usage = CXnTensorUsage::Input;
    p.tensor(0)->layout = CXnTensorLayout::NC4HW4;
    ASSERT_EQ(p.pipeline->Prepare(), CXnErrorCode::NoError);
    EXPECT_EQ(p.tensor(1)->dimensions, 2);
    EXPECT_EQ(p.tensor(1)->dim[2].extent, 1);
    EXPECT_EQ(p.tensor(1)->dim[3].extent, 1);
}
