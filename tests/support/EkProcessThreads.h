#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// The threads of this process: name by id.
inline std::map<std::string, std::string> EkProcessThreads()
{
    std::map<std::string, std::string> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        threads[task.path().filename().string()] = name;
    }
    return threads;
}

// Nanoseconds the thread of this id has spent on a processor; 0 once it has
// ended, or where the system keeps no scheduler statistics.
inline uint64_t EkThreadRunNanoseconds(const std::string& id)
{
    std::ifstream statistics("/proc/self/task/" + id + "/schedstat");
    uint64_t nanoseconds = 0;
    statistics >> nanoseconds;
    return nanoseconds;
}
