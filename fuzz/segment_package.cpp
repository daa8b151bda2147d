// Feeds arbitrary bytes to the segmentation handle as a model package: what
// it cannot read must give a code, never a crash, and a package that loads
// must segment a small picture in each rotation.
#include "engine/face/segmenter/XSSegmentHandle.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    CEkXSSegmenter* handle = nullptr;
    if (XSSegmentHandleCreate(&handle, data, int32_t(size), 1) == 0) {
        std::vector<uint8_t> picture(24 * 16 * 4, 90);
        SEkImagePlanes planes;
        planes.planes[0] = picture.data();
        planes.lineSizes[0] = 24 * 4;
        for (int32_t rotation = 0; rotation < 4; ++rotation) {
            XSSegmentResult result;
            XSSegmentHandleProcess(&handle, &planes, 24, 16, 10, rotation, &result,
                                   rotation % 2 == 0, rotation >= 2);
        }
    }
    XSSegmentHandleDestroy(&handle);
    return 0;
}
