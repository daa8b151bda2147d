#pragma once

#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <string>

// Runs the python struct writer of ".cge" files kept with the tests (it
// shares no code with the reader): `arguments` as its command line; returns
// what it printed.
inline std::string EkRunCgeWriter(const std::string& arguments)
{
    const std::string command = EkTestPython() + " '" + EkTestDataDir() +
                                "/../support/python/ek_cge_writer.py' " + arguments;
    int status = -1;
    const std::string output = EkReadCommandOutput(command, &status);
    EXPECT_EQ(status, 0) << command;
    return output;
}

// One named case of the writer as a file in the test's folder.
inline std::string EkWriteCgeCase(const std::string& name)
{
    const std::string path = EkTestFolder() + "/" + name + ".cge";
    EkRunCgeWriter(name + " '" + path + "'");
    return path;
}
