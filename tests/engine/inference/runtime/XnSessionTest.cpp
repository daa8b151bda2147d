#include "engine/inference/runtime/XnSession.h"

#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnOpType.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>

namespace {

using InterpreterHolder = std::unique_ptr<CXnInterpreter, XnReleased>;
using SessionHolder = std::unique_ptr<CXnSession, XnReleased>;

// What the runtime's user hands over as its handle: the buffer and its size.
struct ModelBytes {
    const void* data;
    uint64_t size;
    int releases = 0;
};

CXnInterpreter* Interpreter(ModelBytes* bytes)
{
    return CXnInterpreter::CreateFromBuffer(
        bytes, [](void* h) { return static_cast<ModelBytes*>(h)->data; },
        [](void* h) { return static_cast<ModelBytes*>(h)->size; },
        [](void* h) { ++static_cast<ModelBytes*>(h)->releases; });
}

constexpr int8_t kNCHW = xn::XnDataFormat_NCHW;
constexpr int8_t kNHWC = xn::XnDataFormat_NHWC;
constexpr int8_t kNC4HW4 = xn::XnDataFormat_NC4HW4;

// Input -> ConvertTensor to NC4HW4 -> ConvertTensor to NHWC.
XnTestModel Conversions(const std::vector<int32_t>& dims, int8_t format)
{
    return XnTestModel({{XnOpType_Input, "data", {}, {0}, dims, format},
                        {XnOpType_ConvertTensor, "packed", {0}, {1}, {}, kNC4HW4},
                        {XnOpType_ConvertTensor, "unpacked", {1}, {2}, {}, kNHWC}},
                       {"image", "blocks", "result"});
}

CXnScheduleConfig Config(int threads, int width = -1, int height = -1)
{
    CXnScheduleConfig config;
    config.threadCount = threads;
    config.inputWidth = width;
    config.inputHeight = height;
    return config;
}

} // namespace

TEST(XnSession, TheCallingOrderGivesNumpysTranspose)
{
    int status = 0;
    XnEmittedArrays emitted(XnRunModelScript(R"(
buffer = model_buffer([
    op(34, None, [0], name='data', params=Table('XnInputParams', dims=i32(1, 3, 7, 5), data_format=0)),
    op(129, [0], [1], name='packed', params=Table('XnTensorConvertParams', destination_format=2)),
    op(129, [1], [2], name='unpacked', params=Table('XnTensorConvertParams', destination_format=1)),
], ['image', 'blocks', 'result'])
x = np.random.default_rng(7).standard_normal((1, 3, 7, 5)).astype(np.float32)
emit(np.array([len(buffer)], dtype=np.int32).tobytes())
emit(buffer)
emit(x.tobytes())
emit(np.ascontiguousarray(np.transpose(x, (0, 2, 3, 1))).tobytes())
)",
                                             &status));
    ASSERT_EQ(status, 0);
    const int32_t modelSize = emitted.Next<int32_t>(1)[0];
    const std::vector<uint8_t> model = emitted.Next<uint8_t>(size_t(modelSize));
    const std::vector<float> nchw = emitted.Next<float>(105);
    const std::vector<float> transposed = emitted.Next<float>(105);
    ASSERT_TRUE(emitted.AllRead());

    const int machine = int(std::max(1u, std::thread::hardware_concurrency()));
    for (const int threads : {1, machine}) {
        ModelBytes bytes{model.data(), model.size()};
        CXnInterpreter* interpreter = Interpreter(&bytes);
        ASSERT_NE(interpreter, nullptr);
        CXnSession* session = interpreter->CreateSession(Config(threads));
        ASSERT_NE(session, nullptr);
        CXnTensor* input = session->GetInput("image");
        ASSERT_NE(input, nullptr);
        auto* host = new CXnTensor(input, CXnTensorLayout::NHWC, true);
        std::memcpy(host->host, transposed.data(), transposed.size() * sizeof(float));
        ASSERT_TRUE(input->CopyFromHostTensor(host));
        EXPECT_EQ(0, std::memcmp(input->host, nchw.data(), nchw.size() * sizeof(float)));
        ASSERT_EQ(session->Run(), CXnErrorCode::NoError);
        const CXnTensor* output = session->GetOutput("result");
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->shape(), (std::vector<int32_t>{1, 7, 5, 3}));
        EXPECT_EQ(output->layout, CXnTensorLayout::NHWC);
        EXPECT_EQ(0,
                  std::memcmp(output->host, transposed.data(), transposed.size() * sizeof(float)))
            << threads;
        host->release();
        session->release();
        interpreter->release();
        EXPECT_EQ(bytes.releases, 1);
    }
}

TEST(XnInterpreter, RefusesBuffersAndModelsItCannotRun)
{
    XnTestModel good = Conversions({1, 3, 4, 4}, kNCHW);
    std::vector<uint8_t> zeroRoot(static_cast<const uint8_t*>(good.data()),
                                  static_cast<const uint8_t*>(good.data()) + good.size());
    std::memset(zeroRoot.data(), 0, 4);
    XnTestModel withoutOps({}, {"a"});
    XnTestModel emptyThird({{XnOpType_Input, "data", {}, {0}, {1, 4}},
                            {XnOpType_ConvertTensor, "a", {0}, {1}},
                            {XnOpType_ConvertTensor, "b", {1}, {}}},
                           {"x", "y"});
    XnTestModel badIndex(
        {{XnOpType_Input, "data", {}, {0}, {1, 4}}, {XnOpType_ConvertTensor, "far", {0}, {7}}},
        {"x", "y"});
    const struct {
        const void* data;
        uint64_t size;
        const char* log;
    } cases[] = {
        {good.data(), 4, "Invalid model buffer to create interpreter!"},
        {zeroRoot.data(), zeroRoot.size(), "Invalid model buffer to create interpreter!"},
        {good.data(), 0, ""},
        {nullptr, good.size(), ""},
        {emptyThird.data(), emptyThird.size(), "Invalid Model, the 2 op is empty!"},
        {badIndex.data(), badIndex.size(), "the 1 op (far) uses tensor 7 of 2!"},
    };
    EkLogCapture capture;
    for (const auto& c : cases) {
        capture.clear();
        ModelBytes bytes{c.data, c.size};
        EXPECT_EQ(Interpreter(&bytes), nullptr) << c.log;
        EXPECT_EQ(capture.text().empty(), *c.log == 0) << capture.text();
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
        EXPECT_EQ(bytes.releases, 0);
    }
    // A model whose op list is empty but present is accepted; one without is not.
    capture.clear();
    ModelBytes none{withoutOps.data(), withoutOps.size()};
    InterpreterHolder empty(Interpreter(&none));
    EXPECT_NE(empty, nullptr);

    ModelBytes bytes{good.data(), good.size()};
    EXPECT_EQ(CXnInterpreter::CreateFromBuffer(&bytes, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CXnInterpreter::CreateFromBuffer(
                  nullptr, [](void*) { return nullptr; }, [](void*) { return uint64_t(1); },
                  [](void*) {}),
              nullptr);
}

TEST(XnInterpreter, ReleasesTheBufferOnceAlsoWithLiveSessions)
{
    XnTestModel model = Conversions({1, 3, 4, 4}, kNCHW);
    ModelBytes bytes{model.data(), model.size()};
    CXnInterpreter* interpreter = Interpreter(&bytes);
    ASSERT_NE(interpreter, nullptr);
    SessionHolder session(interpreter->CreateSession(Config(1)));
    interpreter->release();
    EXPECT_EQ(bytes.releases, 1);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Run(), CXnErrorCode::NoError);
    session.reset();
    EXPECT_EQ(bytes.releases, 1);
}

TEST(XnSession, InputExtentsComeFromTheModelAndTheConfig)
{
    const struct {
        std::vector<int32_t> dims;
        int8_t format;
        int width;
        int height;
        std::vector<int32_t> input;
        std::vector<int32_t> result; // empty: not prepared
    } cases[] = {
        {{-1, 3, 6, 4}, kNCHW, -1, -1, {1, 3, 6, 4}, {1, 6, 4, 3}},
        {{1, 3, 6, 4}, kNCHW, 320, 240, {1, 3, 240, 320}, {1, 240, 320, 3}},
        {{1, 6, 4, 3}, kNHWC, 32, 24, {1, 24, 32, 3}, {1, 24, 32, 3}},
        {{1, 3, -1, 4}, kNCHW, -1, -1, {1, 3, -1, 4}, {}},
    };
    EkLogCapture capture;
    for (const auto& c : cases) {
        XnTestModel model = Conversions(c.dims, c.format);
        ModelBytes bytes{model.data(), model.size()};
        InterpreterHolder interpreter(Interpreter(&bytes));
        ASSERT_NE(interpreter, nullptr);
        SessionHolder session(interpreter->CreateSession(Config(2, c.width, c.height)));
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetInput(nullptr)->shape(), c.input);
        capture.clear();
        if (c.result.empty()) {
            EXPECT_EQ(session->Run(), CXnErrorCode::NoExecution);
            EXPECT_EQ(capture.messages(),
                      std::vector<std::string>{"Can't run session due to not resized!\r\n"});
        }
        else {
            EXPECT_EQ(session->Run(), CXnErrorCode::NoError);
            EXPECT_EQ(session->GetOutput("result")->shape(), c.result);
        }
    }
}

// Downloaded models may declare any extents: a tensor beyond the session
// limit is refused as memory that cannot be had, never asked of the system;
// an output whose byte count overflows cannot be sized. The session does not
// run.
TEST(XnSession, TensorsBeyondTheSessionLimitAreRefused)
{
    const int32_t most = std::numeric_limits<int32_t>::max();
    const struct {
        std::vector<int32_t> dims;
        CXnErrorCode code;
        const char* log;
    } cases[] = {
        {{402653185, 3},
         CXnErrorCode::OutOfMemory,
         "Tensor of 4831838220 bytes passes the session limit of 1073741824 bytes!\r\n"
         "Alloc buffer failed for cpu backend!\r\nResize error for packed! code=1\r\n"},
        {{int32_t(kXnMaxSessionTensorBytes / 4) + 1, 1},
         CXnErrorCode::OutOfMemory,
         "Tensor of 1073741828 bytes passes the session limit of 1073741824 bytes!\r\n"
         "Alloc buffer failed for cpu backend!\r\nResize error for packed! code=1\r\n"},
        {{most, most, most, 4},
         CXnErrorCode::ComputeSizeError,
         "Resize error for packed! code=3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        XnTestModel model = Conversions(c.dims, kNCHW);
        ModelBytes bytes{model.data(), model.size()};
        InterpreterHolder interpreter(Interpreter(&bytes));
        ASSERT_NE(interpreter, nullptr);
        EkLogCapture capture;
        SessionHolder session(interpreter->CreateSession(Config(1)));
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(capture.text(), c.log);
        EXPECT_EQ(session->GetInput(nullptr)->host, nullptr);
        EXPECT_EQ(session->Resize(), c.code);
        EXPECT_NE(session->Run(), CXnErrorCode::NoError);
    }
}

TEST(XnSession, NamesFindTensorsAndUnknownNamesAreLogged)
{
    XnTestModel model = Conversions({1, 3, 4, 4}, kNCHW);
    ModelBytes bytes{model.data(), model.size()};
    InterpreterHolder interpreter(Interpreter(&bytes));
    CXnScheduleConfig config = Config(1);
    config.extraOutputs = {"blocks"};
    SessionHolder session(interpreter->CreateSession(config));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetInputMap().size(), 1u);
    EXPECT_EQ(session->GetOutputMap().size(), 2u);
    EXPECT_EQ(session->GetOutput(nullptr), session->GetOutput("blocks"));
    EXPECT_EQ(session->GetOutput("blocks")->layout, CXnTensorLayout::NC4HW4);
    EkLogCapture capture;
    EXPECT_EQ(session->GetInput("nothing"), nullptr);
    EXPECT_EQ(session->GetOutput("image"), nullptr);
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Can't find input: nothing!\r\n",
                                                            "Can't find output: image!\r\n"}));

    // A model without inputs gives null for a null name, without a line; its
    // conversion without an input cannot be sized.
    XnTestModel sourceless({{XnOpType_ConvertTensor, "", {}, {0}}}, {"x"});
    ModelBytes other{sourceless.data(), sourceless.size()};
    InterpreterHolder second(Interpreter(&other));
    SessionHolder empty(second->CreateSession(Config(1)));
    ASSERT_NE(empty, nullptr);
    capture.clear();
    EXPECT_EQ(empty->GetInput(nullptr), nullptr);
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_EQ(empty->Run(), CXnErrorCode::NoExecution);
}
