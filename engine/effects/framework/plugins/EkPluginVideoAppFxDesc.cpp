#include "engine/effects/framework/plugins/EkPluginVideoAppFxDesc.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffectContext.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFirstPluginParamId = -1000000;

// The string answers of the calling thread: valid until its next one.
thread_local CEkByteArray t_stringAnswer;

} // namespace

CEkPluginVideoAppFxDesc::CEkPluginVideoAppFxDesc(const XfxpPluginEntry* entry)
    : m_descriptor(entry->descriptor), m_identifier(entry->record->identifier), m_name("plugin:")
{
    m_name += m_identifier;
}

bool CEkPluginVideoAppFxDesc::isTransition() const
{
    CEkVariant kind;
    return m_descriptor &&
           EkXfxpReadProperty(m_descriptor->propertySet(), XfxpPropEffectKind, XfxpTypeInt,
                              &kind) &&
           kind.toInt() == XfxpKindTransition;
}

bool CEkPluginVideoAppFxDesc::addMenuParam(const char* name, const SEkFxParamDef* definition,
                                           const char* const (*items)[2])
{
    if (!name || !*name || !definition || !items || !addParam(name, *definition))
        return false;
    insertMenu(CEkByteArray(name), CEkString::fromLatin1(name), definition->id, items,
               definition->limitsAs<SEkFxParamDef::MenuLimits>());
    return true;
}

bool CEkPluginVideoAppFxDesc::initPlugin(IEkEffectDescriptor* engineDescriptor)
{
    if (!init(engineDescriptor) || !CXfxpHost::instance())
        return false;
    CXfxpParameterSetDescriptor* parameters = m_descriptor->parameterSet();
    for (unsigned i = 0; i < parameters->parameterCount(); ++i)
        if (!declareParameter(parameters->parameterAt(i), kFirstPluginParamId - int32_t(i)))
            return false;
    return true;
}

bool CEkPluginVideoAppFxDesc::declareParameter(CXfxpParameterDescriptor* parameter, int32_t id)
{
    CXfxpPropertySet* set = parameter->propertySet();
    const char* name = parameter->name().constData();
    std::vector<CEkVariant> values(3);
    auto read = [&](int propertyId, int type, CEkVariant* out) {
        return EkXfxpReadProperty(set, propertyId, type, out);
    };
    switch (parameter->parameterType()) {
    case XfxpParamInt:
        if (!read(XfxpPropParamDefault, XfxpTypeInt, &values[0]) ||
            !read(XfxpPropParamMin, XfxpTypeInt, &values[1]) ||
            !read(XfxpPropParamMax, XfxpTypeInt, &values[2]))
            return false;
        return addParam(name, SEkFxParamDef::forInt(id, values[0].toInt(), values[1].toInt(),
                                                    values[2].toInt()));
    case XfxpParamDouble:
        if (!read(XfxpPropParamDefault, XfxpTypeDouble, &values[0]) ||
            !read(XfxpPropParamMin, XfxpTypeDouble, &values[1]) ||
            !read(XfxpPropParamMax, XfxpTypeDouble, &values[2]))
            return false;
        return addParam(name, SEkFxParamDef::forFloat(id, values[0].toDouble(),
                                                      values[1].toDouble(), values[2].toDouble()));
    case XfxpParamBool:
        return read(XfxpPropParamDefault, XfxpTypeInt, &values[0]) &&
               addParam(name, SEkFxParamDef::forBool(id, values[0].toInt() != 0));
    case XfxpParamMenu: {
        int count = 0;
        set->resolveLinks(XfxpPropParamMenuItems)->getDimension(XfxpPropParamMenuItems, &count);
        if (count <= 0) {
            ekCritical("Plugin menu paramter '%s' has no menu items!", name);
            return false;
        }
        std::vector<CEkVariant> texts;
        if (!read(XfxpPropParamDefault, XfxpTypeInt, &values[0]) ||
            !EkXfxpReadProperty(set, XfxpPropParamMenuItems, XfxpTypeString, count, &texts))
            return false;
        if (values[0].toInt() < 0 || values[0].toInt() >= count) {
            ekCritical("Plugin menu paramter '%s' has invalid default menu item!", name);
            return false;
        }
        std::vector<CEkByteArray> kept;
        for (const CEkVariant& text : texts)
            kept.push_back(text.toByteArray());
        auto items = std::make_unique<const char*[][2]>(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            items[i][0] = items[i][1] = kept[i].constData();
        const SEkFxParamDef menu = SEkFxParamDef::forMenu(id, values[0].toInt(), count);
        return addMenuParam(name, &menu, items.get());
    }
    case XfxpParamColor: {
        std::vector<CEkVariant> rgba;
        if (!EkXfxpReadProperty(set, XfxpPropParamDefault, XfxpTypeDouble, 4, &rgba))
            return false;
        const SEkColor color{rgba[0].toFloat(), rgba[1].toFloat(), rgba[2].toFloat(),
                             rgba[3].toFloat()};
        return addParam(name, SEkFxParamDef::forColor(id, color));
    }
    case XfxpParamString: {
        if (!read(XfxpPropParamDefault, XfxpTypeString, &values[0]) ||
            !read(XfxpPropParamStringKind, XfxpTypeInt, &values[1]))
            return false;
        const int kind = values[1].toInt();
        return addParam(name,
                        SEkFxParamDef::forString(id, kind >= 1 && kind <= 4 ? kind : 0,
                                                 CEkString::fromUtf8(values[0].toByteArray())));
    }
    default:
        return false;
    }
}

CEkAppFxInstance* CEkPluginVideoAppFxDesc::createInstance()
{
    CXfxpHost* host = CXfxpHost::instance();
    if (!host)
        return nullptr;
    auto* callback = new CEkPluginVideoAppFxCallback;
    XfxpPluginEntry* entry = host->findPlugin(m_identifier.constData());
    CXfxpVideoEffectInstance* pluginInstance = nullptr;
    if (entry)
        host->createEffectInstance(entry, XfxpRenderContextOpenGL, callback, &pluginInstance);
    if (!pluginInstance) {
        callback->release();
        return nullptr;
    }
    auto* instance = new CEkPluginVideoAppFxInstance(this, pluginInstance, callback);
    callback->link(instance);
    pluginInstance->release();
    callback->release();
    return instance;
}

CEkPluginVideoAppFxInstance::CEkPluginVideoAppFxInstance(CEkAppFxDesc* descriptor,
                                                         CXfxpVideoEffectInstance* instance,
                                                         CEkPluginVideoAppFxCallback* callback)
    : CEkAppFxInstance(descriptor), m_instance(instance), m_callback(callback)
{
    m_instance->addRef();
}

CEkPluginVideoAppFxInstance::~CEkPluginVideoAppFxInstance()
{
    // The plug-in instance, and with it the callback, may outlive us in an
    // engine context; the callback must not follow its link any more.
    m_callback->link(nullptr);
    m_instance->release();
}

void CEkPluginVideoAppFxInstance::onEngineEffectCreated(IEkEffectContext* context)
{
    IEkPluginVideoEffectContext* plugin = nullptr;
    if (context->QueryInterface(EkIID_IEkPluginVideoEffectContext,
                                reinterpret_cast<void**>(&plugin)) < 0 ||
        !plugin)
        return;
    plugin->setPluginEffectInstance(m_instance);
    plugin->Release();
}

bool CEkPluginVideoAppFxCallback::getParameterValue(const CEkByteArray& name, double time,
                                                    va_list args)
{
    CEkPluginVideoAppFxInstance* owner = m_instance;
    if (!owner)
        return false;
    CXfxpVideoEffectInstance* plugin = owner->pluginInstance();
    CXfxpParameterInstance* parameter = plugin->parameterSet()->findParameter(name.constData());
    if (!parameter) {
        ekWarning("Unknown parameter '%s' in plugin '%s'", name.constData(),
                  plugin->descriptor()->plugin()->identifier);
        return false;
    }
    // Only a transition's "Progress", checked as a double when it was
    // described, is the frame's progress; a filter's is its own parameter.
    if (name == CEkByteArray(kXfxpProgressParameter) &&
        plugin->descriptor()->kind() == XfxpKindTransition) {
        double* progress = va_arg(args, double*);
        if (!progress)
            return false;
        *progress = plugin->progress();
        return true;
    }
    const int64_t micros = int64_t(time * 1000.0);
    const char* key = name.constData();
    switch (parameter->descriptor()->parameterType()) {
    case XfxpParamInt:
    case XfxpParamMenu:
    case XfxpParamBool: {
        int* value = va_arg(args, int*);
        if (!value)
            return false;
        *value = parameter->descriptor()->parameterType() == XfxpParamBool
                     ? (owner->getBooleanValAtTime(key, micros) ? 1 : 0)
                     : owner->getIntValAtTime(key, micros);
        return true;
    }
    case XfxpParamDouble: {
        double* value = va_arg(args, double*);
        if (!value)
            return false;
        *value = owner->getFloatValAtTime(key, micros);
        return true;
    }
    case XfxpParamColor: {
        double* channels[4];
        for (double*& channel : channels)
            channel = va_arg(args, double*);
        for (double* channel : channels)
            if (!channel)
                return false;
        const SEkColor color = owner->getColorValAtTime(key, micros);
        *channels[0] = color.red;
        *channels[1] = color.green;
        *channels[2] = color.blue;
        *channels[3] = color.alpha;
        return true;
    }
    case XfxpParamString: {
        const char** value = va_arg(args, const char**);
        if (!value)
            return false;
        t_stringAnswer = owner->getStringValAtTime(key, micros).toUtf8();
        *value = t_stringAnswer.constData();
        return true;
    }
    default:
        return false;
    }
}
