// Makes a thread pool as asked and runs one task over it, so that tests can
// watch the pool under limits set from outside (taskset, prlimit):
//   xn_thread_pool_probe <threads> <flags> <parts>
// prints "threads=<count the pool kept>" and "runs=<times each part ran>".
#include "engine/inference/runtime/XnThreadPool.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const int parts = std::atoi(argv[3]);
    std::vector<std::atomic<int>> runs(size_t(parts > 0 ? parts : 0));
    {
        CXnThreadPool pool(std::atoi(argv[1]), uint32_t(std::atoi(argv[2])));
        std::printf("threads=%d\n", pool.ThreadCount());
        pool.Activate();
        pool.Enqueue({[&](int32_t part) { ++runs[size_t(part)]; }, parts});
        pool.Deactivate();
    }
    std::printf("runs=");
    for (const std::atomic<int>& count : runs)
        std::printf("%d", count.load());
    std::printf("\n");
    return 0;
}
