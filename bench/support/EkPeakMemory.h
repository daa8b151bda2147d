#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline long EkStatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atol(line.c_str() + std::strlen(field) + 1);
    }
    return -1;
}

// Peak resident memory that work adds, in bytes, measured in a child so that
// no two measurements see each other's freed pages.
template <typename Work>
double EkPeakBytesAdded(Work work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Pages the parent freed but kept would hide new allocations.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak mark
        const long before = EkStatusKilobytes("VmRSS:");
        work();
        const double added = double(EkStatusKilobytes("VmHWM:") - before) * 1024;
        (void)!::write(fds[1], &added, sizeof added);
        ::_exit(0);
    }
    double added = -1;
    (void)!::read(fds[0], &added, sizeof added);
    ::close(fds[0]);
    ::close(fds[1]);
    ::waitpid(child, nullptr, 0);
    return added;
}
