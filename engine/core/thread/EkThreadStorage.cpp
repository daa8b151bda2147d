/*
 * Gives each thread its own value per slot by splitting the state in two: the values sit in the
 * calling thread's CEkThreadData, the destructors in one process-wide table guarded by a mutex. A
 * CEkThreadStorage object holds just an id that indexes both. The table is created on first use
 * and stays gone after the cleanup, when destructor lookups are skipped.
 */
#include "engine/core/thread/EkThreadStorage.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThreadData.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

struct EkThreadStorageDestructors {
    std::mutex mutex;
    // Indexed by slot id; null is a free id.
    std::vector<CEkThreadStorage::Destructor> destructors;
};

std::once_flag g_tableOnce;
std::atomic<EkThreadStorageDestructors*> g_table{nullptr};
std::atomic<bool> g_tableFreed{false};

EkThreadStorageDestructors* table()
{
    // Without this flag, a first use after the cleanup would create a table that nothing frees.
    if (g_tableFreed.load())
        return nullptr;
    std::call_once(g_tableOnce, [] { g_table.store(new EkThreadStorageDestructors); });
    return g_table.load();
}

CEkThreadStorage::Destructor destructorOf(EkThreadStorageDestructors* table, int id)
{
    // The lock covers the lookup alone. Callers run the destructor after it is released, so a
    // destructor may itself use storage slots without deadlocking on this mutex.
    std::lock_guard<std::mutex> lock(table->mutex);
    return size_t(id) < table->destructors.size() ? table->destructors[size_t(id)] : nullptr;
}

// The calling thread's value vector (the thread is adopted when needed),
// grown to hold `id`.
std::vector<void*>& valuesFor(int id)
{
    std::vector<void*>& values = CEkThreadData::current(true)->storage;
    if (values.size() <= size_t(id))
        values.resize(size_t(id) + 1, nullptr);
    return values;
}

} // namespace

void EkThreadStorageCleanup()
{
    g_tableFreed.store(true);
    delete g_table.exchange(nullptr);
}

CEkThreadStorage::CEkThreadStorage(Destructor destructor) : m_id(-1)
{
    EkThreadStorageDestructors* t = table();
    if (!t)
        return;
    std::lock_guard<std::mutex> lock(t->mutex);
    auto& list = t->destructors;
    // A freed id is reused before the table grows: {A, null, C} gives id 1, while {A, B, C} gives
    // id 3 and appends.
    const auto freeId = std::find(list.begin(), list.end(), nullptr);
    m_id = int(freeId - list.begin());
    if (freeId == list.end())
        list.push_back(destructor);
    else
        *freeId = destructor;
}

CEkThreadStorage::~CEkThreadStorage()
{
    EkThreadStorageDestructors* t = table();
    if (!t || m_id < 0)
        return;
    std::lock_guard<std::mutex> lock(t->mutex);
    t->destructors[size_t(m_id)] = nullptr;
}

void** CEkThreadStorage::get() const
{
    if (m_id < 0)
        return nullptr;
    // The pointer leads into the thread's vector, so it is valid only until a higher id makes that
    // vector grow.
    void** slot = &valuesFor(m_id)[size_t(m_id)];
    return *slot ? slot : nullptr;
}

void** CEkThreadStorage::set(void* value)
{
    if (m_id < 0)
        return nullptr;
    if (void* old = valuesFor(m_id)[size_t(m_id)]) {
        EkThreadStorageDestructors* t = table();
        if (Destructor destructor = t ? destructorOf(t, m_id) : nullptr) {
            // Cleared first, so that a destructor that reads or sets this slot does not meet the
            // value being destroyed.
            valuesFor(m_id)[size_t(m_id)] = nullptr;
            destructor(old);
        }
    }
    // Looked up again: the destructor may have set values and grown the vector.
    void** slot = &valuesFor(m_id)[size_t(m_id)];
    *slot = value;
    return slot;
}

void CEkThreadStorage::finish(std::vector<void*>& values)
{
    EkThreadStorageDestructors* t = table();
    if (!t)
        return;
    // Runs from the highest id down and rechecks the size each time, because a destructor may set
    // values and make the vector grow again.
    while (!values.empty()) {
        const size_t id = values.size() - 1;
        void* value = values.back();
        values.pop_back();
        if (!value)
            continue;
        Destructor destructor = destructorOf(t, int(id));
        if (!destructor) {
            ekWarning("CEkThreadStorage: Thread exited after CEkThreadStorage %d destroyed",
                      int(id));
            continue;
        }
        destructor(value);
        if (id < values.size())
            values[id] = nullptr;
    }
}
