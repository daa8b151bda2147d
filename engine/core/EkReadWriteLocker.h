#pragma once

#include <QReadWriteLock>

// Scoped holders of the toolkit's read-write lock that guards engine objects
// read from several threads. A null lock is accepted and does nothing.
class CEkReadLocker {
public:
    explicit CEkReadLocker(QReadWriteLock* lock) : m_lock(lock)
    {
        if (m_lock)
            m_lock->lockForRead();
    }
    ~CEkReadLocker()
    {
        if (m_lock)
            m_lock->unlock();
    }
    CEkReadLocker(const CEkReadLocker&) = delete;
    CEkReadLocker& operator=(const CEkReadLocker&) = delete;

private:
    QReadWriteLock* m_lock;
};

class CEkWriteLocker {
public:
    explicit CEkWriteLocker(QReadWriteLock* lock) : m_lock(lock)
    {
        if (m_lock)
            m_lock->lockForWrite();
    }
    ~CEkWriteLocker()
    {
        if (m_lock)
            m_lock->unlock();
    }
    CEkWriteLocker(const CEkWriteLocker&) = delete;
    CEkWriteLocker& operator=(const CEkWriteLocker&) = delete;

private:
    QReadWriteLock* m_lock;
};
