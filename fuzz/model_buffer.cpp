// Feeds arbitrary bytes to model buffer verification. Model buffers come
// from downloaded packages: whatever verification passes must read safely in
// place, every table of it, each op's parameter table by its member included.
#include "engine/inference/runtime/XnModelBuffer.h"
#include "tests/support/XnModelReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!XnVerifyModelBuffer(data, size))
        return 0;
    if (XnReadModel(data) == 0)
        std::abort();
    return 0;
}
