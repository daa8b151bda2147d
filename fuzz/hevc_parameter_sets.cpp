// HEVC decoder configurations come straight from media files: any bytes must
// parse or fail without reading outside them, and a failure leaves the
// caller's transfer characteristic alone.
#include "engine/media/bitstream/EkHevcParameterSets.h"

#include "fuzz/support/EkFuzzCheck.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that a read past it shows.
    const std::vector<uint8_t> bytes(data, data + size);
    int32_t transfer = -12345;
    if (EkGetHevcTransferCharacteristics(bytes.data(), bytes.size(), &transfer) != 0)
        EkFuzzCheck(transfer == -12345);
    else
        EkFuzzCheck(transfer >= 0 && transfer <= 255);
    // The same bytes as one unescaped parameter set.
    SEkHevcSpsInfo info = {};
    EkParseHevcSps(bytes.data(), bytes.size(), &info);
    return 0;
}
