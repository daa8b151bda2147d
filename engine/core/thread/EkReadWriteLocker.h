#pragma once

#include "engine/core/thread/EkThreadSanitizer.h"

#include <QReadWriteLock>

// A scoped holder of the toolkit's read-write lock that guards engine objects
// read from several threads: locked on construction, unlocked on destruction.
// A null lock is accepted and does nothing. The toolkit's lock works inside
// its own library, out of ThreadSanitizer's sight: the holder announces each
// acquisition and release, so that what the lock protects is not reported
// as racing.
template <void (QReadWriteLock::*Lock)(), bool Write>
class CEkScopedReadWriteLock {
public:
    explicit CEkScopedReadWriteLock(QReadWriteLock* lock) : m_lock(lock)
    {
        if (!m_lock)
            return;
        EkThreadSanitizerBeforeLock(m_lock, Write);
        (m_lock->*Lock)();
        EkThreadSanitizerAfterLock(m_lock, Write);
    }
    ~CEkScopedReadWriteLock()
    {
        if (!m_lock)
            return;
        EkThreadSanitizerBeforeUnlock(m_lock, Write);
        m_lock->unlock();
        EkThreadSanitizerAfterUnlock(m_lock, Write);
    }
    CEkScopedReadWriteLock(const CEkScopedReadWriteLock&) = delete;
    CEkScopedReadWriteLock& operator=(const CEkScopedReadWriteLock&) = delete;

private:
    QReadWriteLock* m_lock;
};

using CEkReadLocker = CEkScopedReadWriteLock<&QReadWriteLock::lockForRead, false>;
using CEkWriteLocker = CEkScopedReadWriteLock<&QReadWriteLock::lockForWrite, true>;
