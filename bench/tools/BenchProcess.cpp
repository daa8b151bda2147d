/*
 * Runs outside commands for the benchmarks by fork, exec and wait, and gives them empty folders to
 * write into.
 */
#include "bench/tools/BenchProcess.h"
#include "tests/support/EkBuildPaths.h"

#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool BenchRun(const std::string& command, long* peakKiB)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The exec makes the command take the shell's place, so for a simple command the usage
        // wait4 reports is its own.
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // A failed fork is caught first, since wait4(-1) would wait for any child.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (peakKiB)
        *peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string BenchFolder(const std::string& name)
{
    const std::string path = std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}
