/*
 * Gives the lutconv tests QString conversion, a one-line text form of a LutInfo and a way to run
 * the python3 scripts, so a record can be compared with script output as plain text.
 */
#pragma once

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"
#include "tests/tools/EkToolTestSupport.h"
#include "tools/lutconv/LutInfo.h"

#include <cstdio>
#include <string>

inline QString EkQs(const std::string& text)
{
    return QString::fromStdString(text);
}

// A record as the reference script prints it: "N 3d|1d levels hexbytes".
inline std::string EkLutSummary(const LutInfo& lut)
{
    std::string text = std::to_string(lut.N) + (lut.is3D ? " 3d " : " 1d ");
    char number[32];
    for (size_t i = 0; i < lut.levels.size(); ++i) {
        // Nine significant digits are enough to tell any two different floats apart.
        std::snprintf(number, sizeof number, "%s%.9g", i ? "," : "", double(lut.levels[i]));
        text += number;
    }
    text += ' ';
    for (uint8_t byte : lut.table8) {
        std::snprintf(number, sizeof number, "%02x", byte);
        text += number;
    }
    return text;
}

// Runs one of this folder's python3 scripts.
inline std::string EkLutScript(const std::string& script, const std::string& arguments)
{
    // Only the script's path is quoted here; callers quote the paths in their arguments.
    return EkRunTool(EkTestPython() + " '" + EkBuildPath("EK_LUT_SCRIPTS") + "/" + script + "' " +
                     arguments);
}
