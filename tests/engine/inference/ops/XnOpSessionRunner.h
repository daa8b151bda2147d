#pragma once

#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnSession.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/XnOpCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

// Runs single-op cases through the session API: interpreter, session with a
// thread count, inputs copied in by name, one run, outputs copied out.

inline std::vector<int> XnTestThreadCounts()
{
    return {1, 4, int(std::max(1u, std::thread::hardware_concurrency()))};
}

struct XnOpRunResult {
    CXnErrorCode code = CXnErrorCode::NoError;
    std::vector<XnCaseArray> outputs;
};

// What a run may change: with `earlier`, the session first runs once on
// that case's inputs (the same model), so that the run on the case's inputs
// finds memory already written; widths and heights above 0 override every
// 4-dimensional input's; `afterRun` is given the session after the run on
// the case's inputs, before its outputs are read.
struct XnOpRunOptions {
    const XnOpCase* earlier = nullptr;
    int32_t inputWidth = -1;
    int32_t inputHeight = -1;
    std::function<void(CXnSession*)> afterRun = nullptr;
};

inline XnOpRunResult XnRunOpCase(const XnOpCase& c, int threads, const XnOpRunOptions& options = {})
{
    XnRegisterCpuOps();
    XnOpRunResult result;
    const void* data = c.model.data();
    std::pair<const void*, uint64_t> bytes{data, c.model.size()};
    using Bytes = std::pair<const void*, uint64_t>;
    std::unique_ptr<CXnInterpreter, XnReleased> interpreter(CXnInterpreter::CreateFromBuffer(
        &bytes, [](void* h) { return static_cast<Bytes*>(h)->first; },
        [](void* h) { return static_cast<Bytes*>(h)->second; }, [](void*) {}));
    CXnScheduleConfig config;
    config.threadCount = threads;
    config.inputWidth = options.inputWidth;
    config.inputHeight = options.inputHeight;
    std::unique_ptr<CXnSession, XnReleased> session(interpreter ? interpreter->CreateSession(config)
                                                                : nullptr);
    if (!session) {
        result.code = CXnErrorCode::NoExecution;
        return result;
    }
    const auto run = [&](const XnOpCase& inputs) {
        for (const XnCaseArray& array : inputs.inputs) {
            CXnTensor* input = session->GetInput(array.name.c_str());
            if (!input || !input->host || input->size() != int64_t(array.bytes.size()))
                continue;
            XnTensorPtr host(new CXnTensor(input, input->layout, true));
            std::memcpy(host->host, array.bytes.data(), array.bytes.size());
            input->CopyFromHostTensor(host.get());
        }
        return session->Run();
    };
    if (options.earlier)
        run(*options.earlier);
    result.code = run(c);
    if (options.afterRun)
        options.afterRun(session.get());
    for (const XnCaseArray& expected : c.outputs) {
        XnCaseArray actual;
        actual.name = expected.name;
        actual.type = expected.type;
        const CXnTensor* output = session->GetOutput(expected.name.c_str());
        if (output && output->host) {
            XnTensorPtr host(new CXnTensor(output, output->layout, true));
            output->CopyToHostTensor(host.get());
            actual.shape = output->shape();
            const auto* begin = static_cast<const uint8_t*>(host->host);
            actual.bytes.assign(begin, begin + host->size());
        }
        result.outputs.push_back(actual);
    }
    return result;
}

// Empty when every output matches: shape, then each element bit-exact
// (NaN matching NaN) or within the case's tolerance, relative to values
// above 1 in magnitude.
inline std::string XnCompareOutputs(const XnOpCase& c, const XnOpRunResult& result)
{
    std::ostringstream differences;
    for (size_t k = 0; k < c.outputs.size(); ++k) {
        const XnCaseArray& expected = c.outputs[k];
        const XnCaseArray& actual = result.outputs[k];
        if (actual.shape != expected.shape || actual.bytes.size() != expected.bytes.size()) {
            differences << expected.name << ": shape or size differs (" << actual.bytes.size()
                        << " bytes against " << expected.bytes.size() << ")";
            continue;
        }
        int reported = 0;
        for (size_t i = 0; i < expected.count() && reported < 5; ++i) {
            bool same;
            std::string seen, wanted;
            if (expected.type == XnCaseArray::Float) {
                float a, e;
                std::memcpy(&a, actual.bytes.data() + i * 4, 4);
                std::memcpy(&e, expected.bytes.data() + i * 4, 4);
                same = c.tolerance > 0
                           ? std::fabs(a - e) <= c.tolerance * std::max(1.0f, std::fabs(e)) ||
                                 (std::isnan(a) && std::isnan(e))
                           : (std::isnan(a) && std::isnan(e)) || std::memcmp(&a, &e, 4) == 0;
                seen = std::to_string(a), wanted = std::to_string(e);
            }
            else {
                const size_t width = expected.elementBytes();
                same = std::memcmp(actual.bytes.data() + i * width,
                                   expected.bytes.data() + i * width, width) == 0;
                int32_t a = 0, e = 0;
                std::memcpy(&a, actual.bytes.data() + i * width, width);
                std::memcpy(&e, expected.bytes.data() + i * width, width);
                seen = std::to_string(a), wanted = std::to_string(e);
            }
            if (!same) {
                differences << expected.name << "[" << i << "] = " << seen << ", expected "
                            << wanted << "; ";
                ++reported;
            }
        }
    }
    return differences.str();
}

// Runs every case at every test thread count and expects success and the
// expected outputs.
inline void XnExpectCasesPass(const std::vector<XnOpCase>& cases,
                              const std::vector<int>& threadCounts = XnTestThreadCounts())
{
    ASSERT_FALSE(cases.empty()) << "the case script failed";
    for (const XnOpCase& c : cases) {
        for (const int threads : threadCounts) {
            const XnOpRunResult result = XnRunOpCase(c, threads);
            EXPECT_EQ(result.code, CXnErrorCode::NoError) << c.label << " at " << threads;
            EXPECT_EQ(XnCompareOutputs(c, result), "") << c.label << " at " << threads;
        }
    }
}
