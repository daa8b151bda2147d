#pragma once

#include <QReadWriteLock>

// A scoped holder of the toolkit's read-write lock that guards engine objects
// read from several threads: locked on construction, unlocked on destruction.
// A null lock is accepted and does nothing.
template <void (QReadWriteLock::*Lock)()>
class CEkScopedReadWriteLock {
public:
    explicit CEkScopedReadWriteLock(QReadWriteLock* lock) : m_lock(lock)
    {
        if (m_lock)
            (m_lock->*Lock)();
    }
    ~CEkScopedReadWriteLock()
    {
        if (m_lock)
            m_lock->unlock();
    }
    CEkScopedReadWriteLock(const CEkScopedReadWriteLock&) = delete;
    CEkScopedReadWriteLock& operator=(const CEkScopedReadWriteLock&) = delete;

private:
    QReadWriteLock* m_lock;
};

using CEkReadLocker = CEkScopedReadWriteLock<&QReadWriteLock::lockForRead>;
using CEkWriteLocker = CEkScopedReadWriteLock<&QReadWriteLock::lockForWrite>;
