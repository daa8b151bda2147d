#pragma once

// A video effect package with a 16:9 and a 9:16 description, packed as the
// material centre delivers it (a ZIP of the id folder behind a v1 header).

#include "engine/core/text/EkString.h"
#include "engine/io/resources/EkPackedAssetFile.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Builds the package under folder and returns its path.
inline std::string EkMakeVideoFxPackage(const std::string& folder, const std::string& packageId)
{
    const std::string tree = folder + "/tree/" + packageId;
    std::filesystem::create_directories(tree);
    std::ofstream(tree + "/info.json")
        << "{\"uuid\": \"" << packageId
        << "\", \"minSdkVersion\": \"3.0.0\", \"version\": 1, "
           "\"supportedAspectRatio\": \"16v9|9v16\"}";
    std::ofstream(tree + "/fx.xml") << "<storyboard/>";
    std::ofstream(tree + "/fx9v16.xml") << "<storyboard/>";
    int status = -1;
    EkReadCommandOutput("cd '" + folder + "/tree' && zip -qr ../fx.zip " + packageId, &status);
    EXPECT_EQ(status, 0);
    const std::string package = folder + "/" + packageId + ".videofx";
    const std::string zip = folder + "/fx.zip";
    SEkPackedAssetHeader header;
    header.payloadOffset = 32;
    EXPECT_EQ(EkWritePackedAssetFile(CEkString::fromUtf8(zip.data(), int(zip.size())),
                                     CEkString::fromUtf8(package.data(), int(package.size())), header),
              0);
    return package;
}
