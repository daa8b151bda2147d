#pragma once

// Every engine GL command is made under one process-wide lock. The software
// driver (Mesa's llvmpipe) checks, whenever a context maps a resource or
// binds a texture, whether any context of the display still uses it, by
// walking each context's pending scenes; it does so without a lock against
// the owning thread, which frees a finished scene's lists when it starts the
// next one. Two threads in GL at once could read freed memory and crash. A
// wait (a fence's client wait) is made outside the lock: it only sleeps.
#include <mutex>

std::recursive_mutex& EkGlDriverMutex();

// Held for the lifetime of the object; for GL calls made outside the entries
// below (the window system's, and the toolkit's).
class CEkGlDriverLock {
public:
    CEkGlDriverLock() : m_lock(EkGlDriverMutex()) {}

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

template <typename Function>
class CEkGlEntry;

// A GL entry point that takes the driver lock around each call. Null-testable
// like the pointer it holds.
template <typename Result, typename... Arguments>
class CEkGlEntry<Result (*)(Arguments...)> {
public:
    using Function = Result (*)(Arguments...);

    CEkGlEntry() = default;
    CEkGlEntry(Function function) : m_function(function) {}

    explicit operator bool() const { return m_function != nullptr; }
    Result operator()(Arguments... arguments) const
    {
        const CEkGlDriverLock lock;
        return m_function(arguments...);
    }
    // The bare entry point, for a call that must not hold the lock.
    Function unlocked() const { return m_function; }

private:
    Function m_function = nullptr;
};

// `address`, a resolved entry point of type `Function`, as a locking entry.
template <typename Function>
CEkGlEntry<Function> EkGlEntryAt(void* address)
{
    return CEkGlEntry<Function>(reinterpret_cast<Function>(address));
}
