#include "engine/effects/framework/plugins/EkXfxpStoryboardPluginCatalog.h"

#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"
#include "engine/storyboard/EkStoryboardPluginCatalog.h"

#include <vector>

namespace {

// A registered plug-in of the process-wide host, null without one.
const XfxpPluginEntry* entryAt(unsigned index)
{
    const CXfxpHost* host = CXfxpHost::instance();
    return host && index < host->pluginCount() ? host->pluginAt(index) : nullptr;
}

// The loaded plug-ins of the host that exists when a registry is built.
class CEkXfxpStoryboardPluginCatalog : public IEkStoryboardPluginCatalog {
public:
    unsigned pluginCount() const override
    {
        const CXfxpHost* host = CXfxpHost::instance();
        return host ? host->pluginCount() : 0;
    }
    bool isFilterPlugin(unsigned index) const override
    {
        const XfxpPluginEntry* entry = entryAt(index);
        return entry && entry->descriptor && entry->descriptor->kind() == XfxpKindFilter;
    }
    CEkByteArray pluginIdentifier(unsigned index) const override
    {
        const XfxpPluginEntry* entry = entryAt(index);
        return entry ? CEkByteArray(entry->record->identifier) : CEkByteArray();
    }
    void definePluginParams(unsigned index, SEkStoryboardEffectDesc* type) const override
    {
        if (const XfxpPluginEntry* entry = entryAt(index))
            EkDefinePluginStoryboardEffectParams(type, entry->descriptor);
    }
};

void defineParam(SEkStoryboardEffectDesc* type, CXfxpParameterDescriptor* parameter)
{
    CXfxpPropertySet* set = parameter->propertySet();
    const CEkString name = CEkString::fromLatin1(parameter->name());
    CEkVariant value[3];
    auto read = [&](int id, int propertyType, CEkVariant* out) {
        return EkXfxpReadProperty(set, id, propertyType, out);
    };
    auto readRange = [&](int propertyType) {
        return read(XfxpPropParamDefault, propertyType, &value[0]) &&
               read(XfxpPropParamMin, propertyType, &value[1]) &&
               read(XfxpPropParamMax, propertyType, &value[2]);
    };
    switch (parameter->parameterType()) {
    case XfxpParamInt:
        if (readRange(XfxpTypeInt))
            type->defineFloatParam(name, value[0].toInt(), value[1].toInt(), value[2].toInt());
        break;
    case XfxpParamDouble:
        if (readRange(XfxpTypeDouble))
            type->defineFloatParam(name, value[0].toDouble(), value[1].toDouble(),
                                   value[2].toDouble());
        break;
    case XfxpParamBool:
        if (read(XfxpPropParamDefault, XfxpTypeInt, &value[0]))
            type->defineBooleanParam(name, value[0].toInt() != 0);
        break;
    case XfxpParamColor: {
        std::vector<CEkVariant> rgba;
        if (EkXfxpReadProperty(set, XfxpPropParamDefault, XfxpTypeDouble, 4, &rgba))
            type->defineColorParam(name, SEkColor{rgba[0].toFloat(), rgba[1].toFloat(),
                                                  rgba[2].toFloat(), rgba[3].toFloat()});
        break;
    }
    case XfxpParamString:
        if (read(XfxpPropParamDefault, XfxpTypeString, &value[0]) &&
            read(XfxpPropParamStringKind, XfxpTypeInt, &value[1])) {
            const int kind = value[1].toInt();
            type->defineStringParam(name, kind >= 1 && kind <= 4 ? kind : 0,
                                    CEkString::fromUtf8(value[0].toByteArray()));
        }
        break;
    default:
        // Menus have no storyboard kind.
        break;
    }
}

} // namespace

void EkDefinePluginStoryboardEffectParams(SEkStoryboardEffectDesc* type,
                                          CXfxpVideoEffectDescriptor* descriptor)
{
    CXfxpParameterSetDescriptor* parameters = descriptor->parameterSet();
    for (unsigned i = 0; i < parameters->parameterCount(); ++i)
        defineParam(type, parameters->parameterAt(i));
}

void EkInstallXfxpStoryboardPluginCatalog()
{
    static const CEkXfxpStoryboardPluginCatalog catalog;
    EkInstallStoryboardPluginCatalog(&catalog);
}
