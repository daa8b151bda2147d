#pragma once

#include "tests/support/EkTestProcess.h"

#include <fstream>
#include <string>
#include <vector>

// Raw float32 files that numpy writes for the tracker's reference tests.
inline std::vector<float> EkReadFloatFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<float> values;
    float v;
    while (file.read(reinterpret_cast<char*>(&v), sizeof v))
        values.push_back(v);
    return values;
}

// Runs a python script with the folder as its one argument; true on success.
inline bool EkRunPythonInFolder(const std::string& script, const std::string& folder)
{
    int status = -1;
    EkReadCommandOutput(EkPythonCommand(script, "'" + folder + "'"), &status);
    return status == 0;
}
