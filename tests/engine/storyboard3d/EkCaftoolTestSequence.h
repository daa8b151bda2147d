#pragma once

// The CAF sequence the suites that show one share: four frames of 20 x 10 in
// a GIF of ImageMagick's, converted by the project's caftool.
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

// A folder of this process (CTest runs the cases side by side) for the
// sequence; it holds "customimage.caf" once written.
inline std::string EkCaftoolSequenceFolder(const std::string& name)
{
    return EkTestBinaryDir() + "/" + name + "-" + std::to_string(getpid());
}

// caftool takes seconds to start, so suites write the sequence once, from
// SetUpTestSuite.
inline void EkWriteCaftoolSequence(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::string convert = "convert -delay 7 -size 20x10";
    for (int32_t i = 0; i < 4; ++i)
        convert += " 'xc:rgb(" + std::to_string(60 * i) + ",255,0)'";
    const std::string caftool =
        std::string(EkBuildPath("EK_CAFTOOL")) + " '" + folder + "/in.gif' '" + folder + "'";
    for (const std::string& command : {convert + " 'gif:" + folder + "/in.gif'", caftool}) {
        int status = -1;
        EkReadCommandOutput(command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << command;
    }
}
