#pragma once

#include "tests/engine/face/tracker/EkFaceTestNetworks.h"

#include <cstdint>
#include <string>
#include <vector>

// Segmentation packages written by ek_segment_test_networks.py: `script`
// ends in emit_packages([...]), which emits them as the face test networks
// are emitted.
inline std::vector<std::vector<uint8_t>> EkBuildSegmentTestPackages(const std::string& script)
{
    return EkBuildFaceTestNetworks("from ek_segment_test_networks import *\n" + script);
}

inline std::vector<uint8_t> EkBuildSegmentTestPackage(const std::string& expression)
{
    std::vector<std::vector<uint8_t>> packages =
        EkBuildSegmentTestPackages("emit_packages([" + expression + "])\n");
    return packages.empty() ? std::vector<uint8_t>() : packages[0];
}
