#pragma once

// A video effect package with a 16:9 and a 9:16 description.

#include "tests/support/EkPackedAssetFixture.h"

#include <string>

// Builds the package under folder and returns its path.
inline std::string EkMakeVideoFxPackage(const std::string& folder, const std::string& packageId)
{
    return EkMakePackedAssetPackage(folder, packageId, "videofx", 0,
                                    {{"info.json", EkPackageInfoJson(packageId)},
                                     {"fx.xml", "<storyboard/>"},
                                     {"fx9v16.xml", "<storyboard/>"}});
}
