// Feeds arbitrary bytes to model buffer verification. Model buffers come
// from downloaded packages: whatever verification passes must read safely in
// place, every table of it, each op's parameter table by its member included,
// and an interpreter made of it must schedule, prepare and run a session
// over the CPU operators without reading outside the model or its tensors.
#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnSession.h"
#include "tests/support/XnModelReader.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XnRegisterCpuOps();
    if (!XnVerifyModelBuffer(data, size))
        return 0;
    if (XnReadModel(data) == 0)
        std::abort();
    std::pair<const void*, uint64_t> bytes{data, size};
    using Bytes = std::pair<const void*, uint64_t>;
    CXnInterpreter* interpreter = CXnInterpreter::CreateFromBuffer(
        &bytes, [](void* h) { return static_cast<Bytes*>(h)->first; },
        [](void* h) { return static_cast<Bytes*>(h)->second; }, [](void*) {});
    if (!interpreter)
        return 0;
    CXnScheduleConfig config;
    config.threadCount = 1;
    if (CXnSession* session = interpreter->CreateSession(config)) {
        session->Run();
        session->release();
    }
    interpreter->release();
    return 0;
}
