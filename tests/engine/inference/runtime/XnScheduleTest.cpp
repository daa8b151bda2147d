#include "engine/inference/runtime/XnSchedule.h"

#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnOpType.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kInput = XnOpType_Input;
constexpr int32_t kConvolution = XnOpType_Convolution;
constexpr int32_t kSoftmax = 85;
constexpr int32_t kReLU = 69;

std::vector<std::string> Names(const std::map<std::string, CXnTensor*>& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> UnitNames(const CXnSchedulePath& path)
{
    std::vector<std::string> names;
    for (const CXnScheduleUnit& unit : path.units)
        names.push_back(unit.op->name() ? unit.op->name()->str() : "");
    return names;
}

// Ops a to f, each reading the previous one's tensor; a reads the input.
XnTestModel Chain()
{
    std::vector<XnTestOp> ops{{kInput, "in", {}, {0}, {1, 4}}};
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int32_t i = 0; i < 6; ++i)
        ops.push_back({kReLU, names[i], {i}, {i + 1}});
    return XnTestModel(ops, {"t0", "t1", "t2", "t3", "t4", "t5", "t6"});
}

} // namespace

TEST(XnSchedule, ConsumedNeverProducedTensorsAreInputsAndProducedNeverConsumedAreOutputs)
{
    XnTestModel model({{kInput, "data", {}, {0}, {1, 3, 8, 8}},
                       {kConvolution, "conv", {0}, {1}},
                       {kSoftmax, "prob", {1}, {2}}},
                      {"image", "features", "probabilities"});
    CXnScheduleInfo info = XnSchedule(model.model(), {CXnScheduleConfig{}});
    ASSERT_EQ(info.paths.size(), 1u);
    EXPECT_EQ(UnitNames(info.paths[0]), (std::vector<std::string>{"conv", "prob"}));
    EXPECT_EQ(info.paths[0].backend.type, XnBackendCPU);
    EXPECT_EQ(info.paths[0].units[1].inputs[0], info.tensors[1].second.get());
    EXPECT_EQ(Names(info.inputs), std::vector<std::string>{"image"});
    EXPECT_EQ(Names(info.outputs), std::vector<std::string>{"probabilities"});
    EXPECT_EQ(info.inputs["image"]->usage, CXnTensorUsage::Input);
    EXPECT_EQ(info.outputs["probabilities"]->usage, CXnTensorUsage::Output);
    EXPECT_EQ(info.inputs["image"]->shape(), (std::vector<int32_t>{1, 3, 8, 8}));
    EXPECT_TRUE(info.readyForPrepare);
}

TEST(XnSchedule, UseCountsCountReadersAndOutputNamesAddOne)
{
    XnTestModel model({{kInput, "data", {}, {0}, {1, 4}},
                       {kReLU, "shared", {0}, {1}},
                       {kReLU, "r1", {1}, {2}},
                       {kReLU, "r2", {1}, {3}},
                       {kReLU, "r3", {1}, {4}}},
                      {"in", "shared", "o1", "o2", "o3"}, {"shared", "nowhere"});
    CXnScheduleConfig config;
    config.extraOutputs = {"o1", "missing"};
    EkLogCapture capture;
    CXnScheduleInfo info = XnSchedule(model.model(), {config});
    // The model's unknown output name passes silently; the config's is logged.
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"Bad output name: missing\r\n"});
    EXPECT_EQ(info.tensors[1].first, 4);
    EXPECT_EQ(info.tensors[2].first, 1);
    EXPECT_EQ(info.tensors[0].first, 1);
    EXPECT_EQ(Names(info.outputs), (std::vector<std::string>{"o1", "o2", "o3", "shared"}));
}

TEST(XnSchedule, BeginAndEndNamesPickOpRanges)
{
    XnTestModel model = Chain();
    const struct {
        std::vector<std::string> begin;
        std::vector<std::string> end;
        std::vector<std::string> units;
        const char* log;
    } cases[] = {
        {{"c"}, {"e"}, {"c", "d", "e"}, ""},
        {{"e"}, {"c"}, {}, "op order incorrect end op 'c' before begin op 'e', please check!\r\n"},
        {{"zz"}, {"b"}, {"a", "b"}, "Can't find op 'zz' as start op!\r\n"},
        {{"e"}, {"zz"}, {"e", "f"}, "Can't find op 'zz' as end op!\r\n"},
        {{}, {"b"}, {"a", "b"}, ""},
        // Two paths sharing c make one node, ordered after both predecessors.
        {{"a", "c"}, {"c", "e"}, {"a", "b", "c", "d", "e"}, ""},
    };
    EkLogCapture capture;
    for (const auto& c : cases) {
        capture.clear();
        CXnScheduleConfig config;
        config.beginOps = c.begin;
        config.endOps = c.end;
        CXnScheduleInfo info = XnSchedule(model.model(), {config});
        ASSERT_EQ(info.paths.size(), 1u);
        EXPECT_EQ(UnitNames(info.paths[0]), c.units) << c.log;
        EXPECT_EQ(capture.text(), c.log);
    }
}

TEST(XnSchedule, AnOpGraphWithACycleSchedulesNothing)
{
    // The op list holds op x twice, around y: x before y and y before x.
    XnTestModel model({{kReLU, "x", {0}, {1}}, {kReLU, "y", {1}, {0}}, XnTestOp::Again(0)},
                      {"t0", "t1"});
    CXnScheduleConfig config;
    config.beginOps = {"x"};
    EkLogCapture capture;
    CXnScheduleInfo info = XnSchedule(model.model(), {config});
    EXPECT_TRUE(info.paths[0].units.empty());
    EXPECT_TRUE(capture.contains("op graph have cycle, schedule failed!"));
}

TEST(XnSchedule, AnUnregisteredBackendTypeFallsBackToTheBackupType)
{
    XnTestModel model = Chain();
    CXnScheduleConfig config;
    config.backendType = XnBackendVulkan;
    config.backupBackendType = XnBackendCPU;
    EkLogCapture capture;
    CXnScheduleInfo info = XnSchedule(model.model(), {config});
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"Can't find type=6 backend, use 0 instead\r\n"});
    EXPECT_EQ(info.paths[0].backend.type, XnBackendCPU);
    EXPECT_EQ(info.paths[0].units.size(), 6u);
}

TEST(XnSchedule, InputShapesTakeOverridesByDataFormat)
{
    const struct {
        std::vector<int32_t> dims;
        int8_t format;
        int32_t width;
        int32_t height;
        std::vector<int32_t> shape;
        bool ready;
    } cases[] = {
        {{-1, 3, 224, 224}, xn::XnDataFormat_NCHW, -1, -1, {1, 3, 224, 224}, true},
        {{2, 8, 8, 3}, xn::XnDataFormat_NHWC, 320, 240, {2, 240, 320, 3}, true},
        {{2, 3, 8, 8}, xn::XnDataFormat_NC4HW4, 320, 240, {2, 3, 240, 320}, true},
        {{1, -1, 8, 8}, xn::XnDataFormat_NCHW, -1, -1, {1, -1, 8, 8}, false},
        {{5, 7}, xn::XnDataFormat_NCHW, 320, 240, {5, 7}, true},
        // More dimensions than a tensor holds: none, and never ready.
        {{1, 1, 1, 1, 1, 1, 1}, xn::XnDataFormat_NCHW, -1, -1, {}, false},
    };
    for (const auto& c : cases) {
        XnTestModel model({{kInput, "in", {}, {0}, c.dims, c.format}, {kReLU, "r", {0}, {1}}},
                          {"t0", "t1"});
        CXnScheduleConfig config;
        config.inputWidth = c.width;
        config.inputHeight = c.height;
        CXnScheduleInfo info = XnSchedule(model.model(), {config});
        EXPECT_EQ(info.tensors[0].second->shape(), c.shape);
        EXPECT_EQ(info.tensors[0].second->layout, XnLayoutFromDataFormat(c.format));
        EXPECT_EQ(info.readyForPrepare, c.ready);
    }
}

TEST(XnSchedule, OpTensorIndexesMustNameATensor)
{
    const struct {
        std::vector<XnTestOp> ops;
        std::vector<std::string> tensors;
        const char* log;
    } cases[] = {
        {{{kReLU, "neg", {-1}, {0}}}, {"t0"}, "the 0 op (neg) uses tensor -1 of 1!"},
        {{{kReLU, "ok", {0}, {1}}, {kReLU, "past", {1}, {2}}},
         {"t0", "t1"},
         "the 1 op (past) uses tensor 2 of 2!"},
        {{{kReLU, "", {0}, {1}}}, {}, "the 0 op () uses tensor 0 of 0!"},
        {{XnTestOp::BareInput("bare", {0})}, {"t0"}, "the 0 op (bare) is an input"},
        {{{kInput, "dry", {}, {}, {1}}}, {"t0"}, "the 0 op (dry) is an input"},
        // Writing what it or another op already wrote, or what it reads,
        // would size the tensor anew over its memory.
        {{{kReLU, "ok", {0}, {1}}, {kReLU, "self", {1}, {2, 1}}},
         {"t0", "t1", "t2"},
         "the 1 op (self) writes tensor 1, which another op writes!"},
        {{{kReLU, "self", {0}, {1, 0}}},
         {"t0", "t1"},
         "the 0 op (self) writes tensor 0, which it reads!"},
        {{{kReLU, "first", {0}, {1}}, {kReLU, "second", {0}, {1}}},
         {"t0", "t1"},
         "the 1 op (second) writes tensor 1, which another op writes!"},
    };
    EkLogCapture capture;
    for (const auto& c : cases) {
        capture.clear();
        XnTestModel model(c.ops, c.tensors);
        EXPECT_FALSE(XnCheckModelGraph(model.model()));
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
    }
    EXPECT_TRUE(XnCheckModelGraph(Chain().model()));
}
