#include "engine/effects/framework/EkBuiltinEffectRegistry.h"

#include "engine/core/EkByteArray.h"
#include "engine/core/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"

#include <map>

namespace {

// Orders keys byte-wise, the shorter first; looks C strings up without
// building a key.
struct SEkEffectNameLess {
    using is_transparent = void;
    bool operator()(const CEkByteArray& a, const CEkByteArray& b) const
    {
        return EkByteArrayCompare(a, b) < 0;
    }
    bool operator()(const CEkByteArray& a, const char* b) const
    {
        return EkByteArrayCompare(a, b) < 0;
    }
    bool operator()(const char* a, const CEkByteArray& b) const
    {
        return EkByteArrayCompare(b, a) > 0;
    }
};

template <typename Entry>
class CEkBuiltinEffectTable {
public:
    // Start-up's one registration.
    void registerLibraries(std::initializer_list<SEkBuiltinEffectRows<Entry>> libraries,
                           const char* kind)
    {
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
            if (rows.entries[i].name)
                m_entries.emplace(CEkByteArray(rows.entries[i].name), &rows.entries[i]);
        }
    }

    const Entry* find(const char* name) const
    {
        const auto found = m_entries.find(name);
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
    return entry ? entry->createEffect(name, manager, threadCheck, effect) : EkErrNotFound;
}

EkResult EkCreateAudioEffect(const char* name, IEkAudioSamplesAllocator* allocator,
                             IEkAudioEffect** effect)
{
    if (!name || !allocator || !effect)
        return EkErrNullPointer;
    const SEkBuiltinAudioEffectEntry* entry = audioEffects().find(name);
    return entry ? entry->createEffect(name, allocator, effect) : EkErrNotFound;
}
