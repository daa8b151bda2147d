#pragma once

#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <string>

// Runs a reference tool's shell command that must succeed; returns its
// standard output.
inline std::string EkRunTool(const std::string& command)
{
    int status = 0;
    const std::string output = EkReadCommandOutput(command, &status);
    EXPECT_EQ(status, 0) << command;
    return output;
}
