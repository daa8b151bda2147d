#pragma once

#include <vector>

// One slot of per-thread values with a destructor: each thread that sets a
// value has its own, destroyed when the thread ends.
class CEkThreadStorage {
public:
    using Destructor = void (*)(void* value);

    // Takes the lowest free slot id.
    explicit CEkThreadStorage(Destructor destructor);
    CEkThreadStorage(const CEkThreadStorage&) = delete;
    CEkThreadStorage& operator=(const CEkThreadStorage&) = delete;
    // Frees the id; values still held by threads are not destroyed.
    ~CEkThreadStorage();

    int id() const { return m_id; }

    // The calling thread's value slot, or null when its value is unset.
    void** get() const;
    // Destroys the previous value, then stores `value`; returns the slot.
    void** set(void* value);

    // Destroys every value of a finishing thread.
    static void finish(std::vector<void*>& values);

private:
    int m_id;
};

// Frees the process-wide destructor table at process exit; afterwards every
// operation that needs it does nothing.
void EkThreadStorageCleanup();
