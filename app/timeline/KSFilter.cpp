#include "app/timeline/KSFilter.h"

#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/project/effects/EkProjAppFx.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <cstring>

namespace {

// Effects whose region-data parameters hold mask regions. The positioner's
// regions are set and handed out but never cached at load.
bool isMaskEffectName(const char* name, bool positionerToo)
{
    return std::strcmp(name, "Shape Mask") == 0 || std::strcmp(name, "Mask Generator") == 0
        || (positionerToo && std::strcmp(name, "Positioner") == 0);
}

const char kExprEntryName[] = "expr";

} // namespace

CKSFilter::CKSFilter(const QString& name) : m_name(CEkString::fromQString(name)) {}

CKSFilter::~CKSFilter() = default;

void CKSFilter::getEngineFx(CEkProjAppFx** fx) const
{
    if (!fx || !m_engineFx)
        return;
    m_engineFx->addRef();
    *fx = m_engineFx.get();
}

void CKSFilter::attachEngineFx(CEkProjAppFx* fx, bool skipParamList)
{
    m_engineFx = EkRetainCounted(fx);
    // The instance belongs to the engine effect: never keep one past it.
    m_fxInstance = nullptr;
    if (!fx || !fx->getInstance())
        return;
    loadFromFxInstance(fx->getInstance(), skipParamList);
    m_fxInstance = fx->getInstance();
}

void CKSFilter::loadFromFxInstance(CEkAppFxInstance* instance, bool skipParamList)
{
    if (!instance)
        return;
    m_intensity = instance->getFilterIntensity();
    m_regional = instance->getRegional();
    m_ignoreBackground = instance->getIgnoreBackground();
    m_inverseRegion = instance->getInverseRegion();
    m_featherWidth = instance->getRegionalFeatherWidth();
    m_coordinateSystemType = instance->getRegionCoordinateSystemType();
    if (!skipParamList && instance->getDescriptor())
        cacheParamValues(instance);
    cacheExprVars(instance);
}

void CKSFilter::cacheParamValues(CEkAppFxInstance* instance)
{
    std::vector<SEkFxParamInfo> definitions;
    instance->getDescriptor()->getAllParamsInfo(&definitions);
    CEkMaskGeneratorRegionInfo* regionData = nullptr;
    instance->getRegionData(&regionData);
    const EkCountedPtr<CEkMaskGeneratorRegionInfo> heldRegionData(regionData);
    if (definitions.empty() && (!regionData || regionData->isEmpty()))
        return;

    const bool maskEffect =
        isMaskEffectName(instance->getDescriptor()->getName().constData(), false);
    for (const SEkFxParamInfo& definition : definitions) {
        // The first entry of a name wins; the value is read only for a new one.
        const auto [entry, added] = m_paramCache.try_emplace(CEkString(definition.name));
        if (!added)
            continue;
        SKSCachedParam& param = entry->second;
        param.type = definition.definition.type;
        param.name = entry->first;
        switch (param.type) {
        case EkFxParamArbitrary:
            if (maskEffect) {
                param.kind = SKSCachedParam::RegionData;
                const EkCountedPtr<CEkFxArbitraryData> data(
                    instance->getArbDataVal(definition.name));
                if (const auto* regions =
                        dynamic_cast<const CEkMaskGeneratorRegionInfo*>(data.get()))
                    param.regions = regions->regions();
            }
            break;
        case EkFxParamInt:
            param.intValue = instance->getIntVal(definition.name);
            break;
        case EkFxParamFloat:
            param.floatValue = float(instance->getFloatVal(definition.name));
            break;
        case EkFxParamBool:
            param.boolValue = instance->getBooleanVal(definition.name);
            break;
        case EkFxParamString:
            param.stringValue = instance->getStringVal(definition.name);
            break;
        case EkFxParamColor:
            param.colorValue = instance->getColorVal(definition.name);
            break;
        default:
            // Menus and positions are cached by name and type only.
            break;
        }
    }
}

void CKSFilter::cacheExprVars(CEkAppFxInstance* instance)
{
    CEkFxArbitraryData* data = nullptr;
    instance->getExprVarCtx(&data);
    const EkCountedPtr<CEkFxArbitraryData> held(data);
    const auto* context = dynamic_cast<const CEkExpressionVarCtx*>(data);
    if (!context || context->variables().empty())
        return;
    SKSCachedParam param;
    param.kind = SKSCachedParam::ExpressionVariables;
    param.name = CEkString(kExprEntryName);
    for (const auto& [name, value] : context->variables())
        param.exprVars.emplace(name.toLatin1(), value);
    m_paramCache.emplace(param.name, param);
}

CKSFilter::SKSCachedParam* CKSFilter::cachedParam(const char* name)
{
    const auto it = m_paramCache.find(CEkString(name));
    return it == m_paramCache.end() ? nullptr : &it->second;
}

const CKSFilter::SKSCachedParam* CKSFilter::cachedParam(const char* name) const
{
    return const_cast<CKSFilter*>(this)->cachedParam(name);
}

int64_t CKSFilter::getIndex() const
{
    const auto* clipFx = dynamic_cast<const CEkProjClipFilter*>(m_engineFx.get());
    return clipFx ? clipFx->getIndex() : 0;
}

QString CKSFilter::getAttachment(const QString& key) const
{
    return m_engineFx ? m_engineFx->getTemplateAttachment(CEkString::fromQString(key)).toQString()
                      : QString();
}

void CKSFilter::setAttachment(const QString& key, const QString& value)
{
    if (m_engineFx)
        m_engineFx->setTemplateAttachment(CEkString::fromQString(key),
                                          CEkString::fromQString(value));
}

float CKSFilter::getFilterIntensity() const
{
    return m_fxInstance ? m_fxInstance->getFilterIntensity() : m_intensity;
}

void CKSFilter::setFilterIntensity(float intensity)
{
    if (m_fxInstance)
        m_fxInstance->setFilterIntensity(intensity);
    m_intensity = intensity;
}

void CKSFilter::setRegional(bool regional)
{
    if (m_fxInstance)
        m_fxInstance->setRegional(regional);
    m_regional = regional;
}

void CKSFilter::setInverseRegion(bool inverse)
{
    if (m_fxInstance)
        m_fxInstance->setInverseRegion(inverse);
    m_inverseRegion = inverse;
}

void CKSFilter::setIgnoreBackground(bool ignore)
{
    if (m_fxInstance)
        m_fxInstance->setIgnoreBackground(ignore);
    m_ignoreBackground = ignore;
}

void CKSFilter::setRegionalFeatherWidth(float width)
{
    if (m_fxInstance)
        m_fxInstance->setRegionalFeatherWidth(width);
    m_featherWidth = width;
}

void CKSFilter::setRegionCoordinateSystemType(int type)
{
    if (m_fxInstance)
        m_fxInstance->setRegionCoordinateSystemType(type);
    m_coordinateSystemType = type;
}

double CKSFilter::getFloatVal(const char* name) const
{
    if (m_fxInstance)
        return m_fxInstance->getFloatVal(name);
    const SKSCachedParam* param = cachedParam(name);
    return param ? param->floatValue : 0.0;
}

int CKSFilter::getIntVal(const char* name) const
{
    if (m_fxInstance)
        return m_fxInstance->getIntVal(name);
    const SKSCachedParam* param = cachedParam(name);
    return param ? param->intValue : 0;
}

QString CKSFilter::getStringVal(const char* name) const
{
    if (m_fxInstance)
        return m_fxInstance->getStringVal(name).toQString();
    const SKSCachedParam* param = cachedParam(name);
    return param ? param->stringValue.toQString() : QString();
}

SEkColor CKSFilter::getColorVal(const char* name) const
{
    if (m_fxInstance)
        return m_fxInstance->getColorVal(name);
    const SKSCachedParam* param = cachedParam(name);
    return param ? param->colorValue : SEkColor{0.0f, 0.0f, 0.0f, 0.0f};
}

void CKSFilter::getRegionInfo(const char* name, CEkMaskGeneratorRegionInfo** out) const
{
    if (!out)
        return;
    if (m_fxInstance) {
        CEkFxArbitraryData* data = m_fxInstance->getArbDataVal(name);
        auto* regions = dynamic_cast<CEkMaskGeneratorRegionInfo*>(data);
        if (regions)
            *out = regions;
        else if (data)
            data->release();
        return;
    }
    const SKSCachedParam* param = cachedParam(name);
    if (!param || !isMaskEffectName(m_name.toUtf8().constData(), true))
        return;
    auto* copy = new CEkMaskGeneratorRegionInfo;
    copy->regions() = param->regions;
    *out = copy;
}

void CKSFilter::setFloatVal(const char* name, double value)
{
    if (!m_fxInstance)
        return;
    m_fxInstance->setFloatVal(name, value);
    if (SKSCachedParam* param = cachedParam(name))
        param->floatValue = float(value);
}

void CKSFilter::setIntVal(const char* name, int value)
{
    if (!m_fxInstance)
        return;
    m_fxInstance->setIntVal(name, value);
    if (SKSCachedParam* param = cachedParam(name))
        param->intValue = value;
}

void CKSFilter::setMenuVal(const char* name, int itemIndex)
{
    if (!m_fxInstance)
        return;
    m_fxInstance->setMenuVal(name, itemIndex);
    if (SKSCachedParam* param = cachedParam(name))
        param->intValue = itemIndex;
}

void CKSFilter::setBooleanVal(const char* name, bool value)
{
    if (!m_fxInstance)
        return;
    m_fxInstance->setBooleanVal(name, value);
    if (SKSCachedParam* param = cachedParam(name))
        param->boolValue = value;
}

void CKSFilter::setColorVal(const char* name, const SEkColor& value)
{
    if (!m_fxInstance)
        return;
    m_fxInstance->setColorVal(name, value);
    if (SKSCachedParam* param = cachedParam(name))
        param->colorValue = value;
}

void CKSFilter::setStringVal(const char* name, const QString& value)
{
    if (!m_fxInstance)
        return;
    const CEkString engineValue = CEkString::fromQString(value);
    m_fxInstance->setStringVal(name, engineValue);
    if (SKSCachedParam* param = cachedParam(name))
        param->stringValue = engineValue;
}

void CKSFilter::setArbDataVal(const char* name, const CEkMaskGeneratorRegionInfo* regions)
{
    if (!m_fxInstance || !regions || !m_fxInstance->getDescriptor()
        || !isMaskEffectName(m_fxInstance->getDescriptor()->getName().constData(), true))
        return;
    // The instance keeps its own copy, so the caller's object is never shared.
    const EkCountedPtr<CEkMaskGeneratorRegionInfo> copy(new CEkMaskGeneratorRegionInfo);
    copy->regions() = regions->regions();
    m_fxInstance->setArbDataVal(name, copy.get());
    if (SKSCachedParam* param = cachedParam(name))
        param->regions = regions->regions();
}

void CKSFilter::setExprVar(const QString& variable, const CEkVariant& value)
{
    const CEkByteArray latin1Name(variable.toLatin1().constData());
    if (m_fxInstance)
        m_fxInstance->setExprVar(CEkString::fromLatin1(latin1Name), value);
    SKSCachedParam* param = cachedParam(kExprEntryName);
    if (!param)
        return;
    const auto it = param->exprVars.find(latin1Name);
    if (it != param->exprVars.end())
        it->second = value;
}
