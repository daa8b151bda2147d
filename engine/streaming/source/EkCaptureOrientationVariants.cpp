#include "engine/streaming/source/EkCaptureOrientationVariants.h"

namespace {

// The quarter turns of the files a device orientation asks for.
int32_t variantForOrientation(int32_t orientation)
{
    switch (orientation) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 0:
        return 3;
    default:
        return orientation;
    }
}

// The quarter turns a file name is made for.
int32_t variantOfFile(const CEkString& name)
{
    if (name.endsWith(CEkString("_90")))
        return 1;
    if (name.endsWith(CEkString("_180")))
        return 2;
    if (name.endsWith(CEkString("_270")))
        return 3;
    return 0;
}

} // namespace

void EkApplyCaptureOrientationVariants(const std::vector<SEkCaptureAssetRecord>& assets,
                                       int32_t orientation)
{
    const int32_t variant = variantForOrientation(orientation);
    for (const SEkCaptureAssetRecord& asset : assets) {
        if (!asset.object)
            continue;
        for (const CEkString& name : asset.fileNames)
            asset.object->switchAsset(name, variantOfFile(name) == variant);
    }
}
