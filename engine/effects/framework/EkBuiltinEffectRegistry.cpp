/*
 * Keeps one table of built-in video effects and one of audio effects, and creates descriptors and
 * effects from them by name. Registration walks each library's rows and stores a pointer to each
 * named row under a copy of its name. A create call checks its pointers, finds the row and hands
 * over to that row's factory, whose result it returns unchanged. The tables have no lock, so rows
 * must be added before other threads start looking names up.
 */
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"

#include <cstring>
#include <map>

namespace {

// A name looked up without building a key: its bytes, measured once.
struct SEkEffectNameView {
    // Borrowed from the caller, so a view must not outlive the string it was made from.
    const char* data;
    size_t size;
};

// Byte-wise over the common length, then the shorter first: the order of
// EkByteArrayCompare, inline for the lookups' sake.
inline int compareNames(const char* a, size_t aSize, const char* b, size_t bSize)
{
    // Only the shared length is compared, which keeps memcmp inside both names. For "blur" and
    // "blur2" the first 4 bytes are equal, so the sizes decide: 4 < 5 gives -1 and "blur" sorts
    // first.
    const int common = std::memcmp(a, b, aSize < bSize ? aSize : bSize);
    if (common)
        return common;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

// The is_transparent member lets std::map::find take a SEkEffectNameView, so a lookup builds no
// CEkByteArray. The map compares key with view and view with key, hence the two mixed overloads.
// All three must give the same order, or find would miss names that are present.
struct SEkEffectNameLess {
    using is_transparent = void;
    bool operator()(const CEkByteArray& a, const CEkByteArray& b) const
    {
        return compareNames(a.constData(), size_t(a.size()), b.constData(), size_t(b.size())) < 0;
    }
    bool operator()(const CEkByteArray& a, const SEkEffectNameView& b) const
    {
        return compareNames(a.constData(), size_t(a.size()), b.data, b.size) < 0;
    }
    bool operator()(const SEkEffectNameView& a, const CEkByteArray& b) const
    {
        return compareNames(a.data, a.size, b.constData(), size_t(b.size())) < 0;
    }
};

template <typename Entry>
class CEkBuiltinEffectTable {
public:
    // Start-up's one registration.
    void registerLibraries(std::initializer_list<SEkBuiltinEffectRows<Entry>> libraries,
                           const char* kind)
    {
        // The flag belongs to this function alone. Rows put in through add() neither set it nor
        // are stopped by it, so test rows may come before or after the start-up registration.
        if (m_registered) {
            ekWarning("Built-in %s effects are already registered!", kind);
            return;
        }
        m_registered = true;
        for (const SEkBuiltinEffectRows<Entry>& rows : libraries)
            add(rows);
    }

    void add(const SEkBuiltinEffectRows<Entry>& rows)
    {
        for (size_t i = 0; i < rows.count; ++i) {
            // A row without a name is skipped. emplace leaves an existing key alone, which is what
            // makes the first row of a name win. The map keeps the row's address, not a copy, so
            // the array of rows must live as long as the table.
            if (rows.entries[i].name)
                m_entries.emplace(CEkByteArray(rows.entries[i].name), &rows.entries[i]);
        }
    }

    const Entry* find(const char* name) const
    {
        // strlen needs a non-null name; the create functions check for that before they call here.
        const auto found = m_entries.find(SEkEffectNameView{name, std::strlen(name)});
        return found != m_entries.end() ? found->second : nullptr;
    }

    std::vector<CEkByteArray> names() const
    {
        std::vector<CEkByteArray> all;
        all.reserve(m_entries.size());
        for (const auto& [name, entry] : m_entries)
            all.push_back(name);
        return all;
    }

private:
    bool m_registered = false;
    std::map<CEkByteArray, const Entry*, SEkEffectNameLess> m_entries;
};

// The table is built on first use, so it is ready however early in the program a registration
// comes.
CEkBuiltinEffectTable<SEkBuiltinVideoEffectEntry>& videoEffects()
{
    static CEkBuiltinEffectTable<SEkBuiltinVideoEffectEntry> table;
    return table;
}

CEkBuiltinEffectTable<SEkBuiltinAudioEffectEntry>& audioEffects()
{
    static CEkBuiltinEffectTable<SEkBuiltinAudioEffectEntry> table;
    return table;
}

template <typename Entry>
EkResult createDescriptor(const CEkBuiltinEffectTable<Entry>& table, const char* name,
                          IEkEffectDescriptor** descriptor)
{
    if (!name || !descriptor)
        return EkErrNullPointer;
    const Entry* entry = table.find(name);
    // The factory receives the caller's string, not the row's; the two are equal byte for byte, or
    // the lookup would have failed.
    return entry ? entry->createDescriptor(name, descriptor) : EkErrNotFound;
}

} // namespace

void EkRegisterBuiltinVideoEffects(std::initializer_list<SEkBuiltinVideoEffectRows> libraries)
{
    videoEffects().registerLibraries(libraries, "video");
}

void EkRegisterBuiltinAudioEffects(std::initializer_list<SEkBuiltinAudioEffectRows> libraries)
{
    audioEffects().registerLibraries(libraries, "audio");
}

void EkRegisterTestVideoEffects(SEkBuiltinVideoEffectRows rows)
{
    videoEffects().add(rows);
}

void EkRegisterTestAudioEffects(SEkBuiltinAudioEffectRows rows)
{
    audioEffects().add(rows);
}

std::vector<CEkByteArray> EkRegisteredVideoEffectNames()
{
    return videoEffects().names();
}

std::vector<CEkByteArray> EkRegisteredAudioEffectNames()
{
    return audioEffects().names();
}

EkResult EkCreateVideoEffectDescriptor(const char* name, IEkEffectDescriptor** descriptor)
{
    return createDescriptor(videoEffects(), name, descriptor);
}

EkResult EkCreateAudioEffectDescriptor(const char* name, IEkEffectDescriptor** descriptor)
{
    return createDescriptor(audioEffects(), name, descriptor);
}

EkResult EkCreateVideoEffect(const char* name, IEkVideoEffectResourceManager* manager,
                             bool threadCheck, IEkVideoEffect** effect)
{
    if (!name || !effect)
        return EkErrNullPointer;
    const SEkBuiltinVideoEffectEntry* entry = videoEffects().find(name);
    // The manager goes through unchecked, as some effects can be made without one and the row's
    // factory is what knows.
    return entry ? entry->createEffect(name, manager, threadCheck, effect) : EkErrNotFound;
}

EkResult EkCreateAudioEffect(const char* name, IEkAudioSamplesAllocator* allocator,
                             IEkAudioEffect** effect)
{
    // Unlike the video manager, the allocator is required here for every audio effect, before the
    // name is looked up.
    if (!name || !allocator || !effect)
        return EkErrNullPointer;
    const SEkBuiltinAudioEffectEntry* entry = audioEffects().find(name);
    return entry ? entry->createEffect(name, allocator, effect) : EkErrNotFound;
}
