#pragma once

#include "tests/support/XnModelBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Model buffers of small face networks with known outputs, written by
// ek_face_test_networks.py: `script` ends in emit_networks([...]).
inline std::vector<std::vector<uint8_t>> EkBuildFaceTestNetworks(const std::string& script)
{
    int status = 0;
    XnEmittedArrays emitted(XnRunModelScript(
        "import builtins\nbuiltins.emit = emit\nfrom ek_face_test_networks import *\n" + script,
        &status));
    std::vector<std::vector<uint8_t>> buffers;
    while (status == 0 && !emitted.AllRead()) {
        const int32_t length = emitted.Next<int32_t>(1)[0];
        if (length <= 0)
            break;
        buffers.push_back(emitted.Next<uint8_t>(size_t(length)));
    }
    return buffers;
}
