// Reads arbitrary bytes as a warp description file: nothing crashes, reading
// ends, and every point given to a kind carries that kind.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/beauty/face/EkWarpDescription.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEkXmlStreamReader reader(CEkByteArray(reinterpret_cast<const char*>(data), int(size)));
    const SEkWarpDescriptionFile file = EkReadWarpDescription(reader);
    for (uint32_t kind : {0x1u, 0x2u, 0x4000u}) {
        const SEkWarpDescription description = EkWarpDescriptionForKind(file, kind);
        EkFuzzCheck(description.landmarksType == 0 || description.landmarksType == 4);
        for (const SEkWarpControlPoint& point : description.controlPointList)
            EkFuzzCheck(point.kind == kind && point.op >= 0 && point.op <= 2);
    }
    return 0;
}
