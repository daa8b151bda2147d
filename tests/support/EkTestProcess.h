#pragma once

#include "tests/support/EkTestPaths.h"

#include <cstdio>
#include <string>

// Runs a shell command and returns what it wrote to standard output; the exit
// status lands in *status when asked for.
inline std::string EkReadCommandOutput(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int exitStatus = pclose(pipe);
    if (status)
        *status = exitStatus;
    return output;
}

// `text` as one single-quoted shell word.
inline std::string EkShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A shell command that runs `script` with the reference python3, followed by
// `arguments` (already quoted as the shell needs).
inline std::string EkPythonCommand(const std::string& script, const std::string& arguments = {})
{
    return EkTestPython() + " -c " + EkShellQuoted(script) +
           (arguments.empty() ? "" : " " + arguments);
}

// The start of a shell command that runs the rest under an X server of its
// own, never shared with a test started beside it.
inline std::string EkUnderXvfb()
{
    return "sh " + EkShellQuoted(EkBuildPath("EK_RUN_UNDER_XVFB")) + " ";
}
