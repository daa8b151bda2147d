#include "engine/assets/manager/EkAssetDescriptionTable.h"

void CEkAssetDescriptionTable::remove(const CEkUuid& id)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_entries.erase(id);
}

CEkString CEkAssetDescriptionTable::path(const CEkString& idText, uint32_t flag) const
{
    const CEkUuid id(idText);
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return CEkString();
    const auto found = entry->second.paths.find(flag);
    return found != entry->second.paths.end() ? found->second : CEkString();
}

bool CEkAssetDescriptionTable::describe(const CEkString& idText, uint32_t flag, CEkString* path,
                                        CEkString* effectName) const
{
    const CEkUuid id(idText);
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return false;
    if (effectName)
        *effectName = entry->second.effectName;
    const auto found = entry->second.paths.find(flag);
    if (found == entry->second.paths.end())
        return false;
    if (path)
        *path = found->second;
    return true;
}
