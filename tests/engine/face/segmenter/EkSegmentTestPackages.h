#pragma once

#include "tests/support/XnModelBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Segmentation packages written by ek_segment_test_networks.py: `script`
// ends in emit_packages([...]).
inline std::vector<std::vector<uint8_t>> EkBuildSegmentTestPackages(const std::string& script)
{
    int status = 0;
    XnEmittedArrays emitted(XnRunModelScript(
        "import builtins\nbuiltins.emit = emit\nfrom ek_segment_test_networks import *\n" + script,
        &status));
    std::vector<std::vector<uint8_t>> packages;
    while (status == 0 && !emitted.AllRead()) {
        const int32_t length = emitted.Next<int32_t>(1)[0];
        if (length <= 0)
            break;
        packages.push_back(emitted.Next<uint8_t>(size_t(length)));
    }
    return packages;
}

inline std::vector<uint8_t> EkBuildSegmentTestPackage(const std::string& expression)
{
    std::vector<std::vector<uint8_t>> packages =
        EkBuildSegmentTestPackages("emit_packages([" + expression + "])\n");
    return packages.empty() ? std::vector<uint8_t>() : packages[0];
}
