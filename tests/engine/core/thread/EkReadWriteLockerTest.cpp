#include "engine/core/thread/EkReadWriteLocker.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(EkReadWriteLocker, HoldsTheLockForItsScopeAndAcceptsNull)
{
    QReadWriteLock lock;
    {
        CEkReadLocker reader(&lock);
        EXPECT_FALSE(lock.tryLockForWrite());
        EXPECT_TRUE(lock.tryLockForRead()); // readers share
        lock.unlock();
    }
    {
        CEkWriteLocker writer(&lock);
        EXPECT_FALSE(lock.tryLockForRead());
    }
    EXPECT_TRUE(lock.tryLockForWrite());
    lock.unlock();

    CEkReadLocker nullReader(nullptr);
    CEkWriteLocker nullWriter(nullptr);
}

// Plain data that only the holders order: writers grow it while readers look
// at its end. The toolkit's lock works where ThreadSanitizer cannot see, so
// under it this shows the holders' announcements; every build checks that
// no write is lost and readers never see a half-made entry.
TEST(EkReadWriteLocker, ProtectedDataIsRaceFreeAcrossThreads)
{
    constexpr int kWriters = 2;
    constexpr int kReaders = 2;
    constexpr int kRounds = 2000;
    QReadWriteLock lock;
    std::vector<int> values;
    std::vector<int> badReads(kReaders, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                CEkWriteLocker writer(&lock);
                values.push_back(i + 1);
            }
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            for (int i = 0; i < kRounds; ++i) {
                CEkReadLocker reader(&lock);
                if (!values.empty() && values.back() <= 0)
                    ++badReads[r];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(values.size(), size_t(kWriters * kRounds));
    EXPECT_EQ(badReads, std::vector<int>(kReaders, 0));
}
