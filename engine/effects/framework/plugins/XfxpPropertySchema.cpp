#include "engine/effects/framework/plugins/XfxpPropertySchema.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/plugins/XfxpPluginApi.h"

bool XfxpPropertySchema::define(int id, int type, bool readOnly, int count,
                                std::vector<CEkVariant> defaults)
{
    if (id < 0 || count == 0 || type < XfxpTypePointer || type > XfxpTypeInt)
        return false;
    XfxpSchemaEntry entry;
    entry.type = type;
    entry.count = count;
    entry.readOnly = readOnly;
    entry.hasDefault = !defaults.empty();
    for (const CEkVariant& value : defaults)
        entry.defaults.push_back(EkXfxpConvertValue(value, type));
    m_entries.insert(id, std::move(entry));
    return true;
}

const XfxpSchemaEntry* XfxpPropertySchema::find(int id) const
{
    const auto found = m_entries.constFind(id);
    return found == m_entries.constEnd() ? nullptr : &found.value();
}

CEkVariant EkXfxpConvertValue(const CEkVariant& value, int type)
{
    static constexpr EkVariantType kStoredTypes[] = {EkVariantPointer, EkVariantByteArray,
                                                     EkVariantDouble, EkVariantInt};
    if (type >= 0 && type <= XfxpTypeInt && value.type() == kStoredTypes[type])
        return value;
    switch (type) {
    case XfxpTypePointer:
        return CEkVariant(value.toPointer());
    case XfxpTypeString:
        return CEkVariant(value.toByteArray());
    case XfxpTypeDouble:
        return CEkVariant(value.toDouble());
    default:
        return CEkVariant(value.toInt());
    }
}

CEkVariant EkXfxpZeroValue(int type)
{
    switch (type) {
    case XfxpTypePointer:
        return CEkVariant(static_cast<void*>(nullptr));
    case XfxpTypeString:
        return CEkVariant(CEkByteArray());
    case XfxpTypeDouble:
        return CEkVariant(0.0);
    default:
        return CEkVariant(0);
    }
}
