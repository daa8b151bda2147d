#pragma once

#include "tests/support/EkTestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Runs one case of this test program in a child process, with the
// environment variables set; the child's wait status, -1 when it could not
// be started.
inline int EkRunChildCase(const std::string& gtestFilter,
                          const std::vector<std::pair<std::string, std::string>>& environment)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return -1;
    const std::string filter = "--gtest_filter=" + gtestFilter;
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execl(self, self, filter.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}
