/*
 * Builds the model files for the tests with a Python script and loads them from paths given as
 * UTF-8 text.
 */
#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// Writes the python-made model fixtures into the test's folder and returns
// the folder.
inline std::string EkWriteModelFixtures()
{
    const std::string folder = EkTestFolder() + "/models";
    const std::string command =
        EkTestPython() + " '" + EkBuildPath("EK_MODEL_FIXTURES") + "' '" + folder + "'";
    // A failing script marks the test as failed but does not stop it; the caller still gets the
    // folder's path.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder;
}

inline CEkString EkModelText(const std::string& value)
{
    return CEkString::fromUtf8(value.c_str(), int(value.size()));
}

// The pointer is not null even when the file could not be loaded, so a test has to check the
// model's aiScene.
inline std::unique_ptr<CEkStoryboard3DModel> EkLoadTestModel(const std::string& path,
                                                             uint32_t flags = 0)
{
    return std::make_unique<CEkStoryboard3DModel>(EkModelText(path), nullptr, flags);
}
