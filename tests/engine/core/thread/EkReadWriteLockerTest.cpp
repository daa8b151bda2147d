#include "engine/core/thread/EkReadWriteLocker.h"

#include <gtest/gtest.h>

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
