#pragma once

#include "engine/core/text/EkByteArray.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <fstream>
#include <string>

// Runs the reference GLSL front end over one stage's source; empty when it
// compiles, else its messages. `stage` is "vert", "frag" or "comp".
inline std::string XraGlslErrors(const CEkByteArray& source, const std::string& stage,
                                 const std::string& name)
{
    const std::string path = EkTestFolder() + "/" + name + "." + stage;
    std::ofstream(path, std::ios::binary).write(source.constData(), source.size());
    int status = 0;
    const std::string output =
        EkReadCommandOutput("glslangValidator -S " + stage + " '" + path + "' 2>&1", &status);
    return status == 0 ? std::string() : output;
}
