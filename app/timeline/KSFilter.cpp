#include "app/timeline/KSFilter.h"

#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjAppFx.h"

#include <vector>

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
    if (skipParamList || !instance->getDescriptor())
        return;

    std::vector<SEkFxParamInfo> definitions;
    instance->getDescriptor()->getAllParamsInfo(&definitions);
    for (const SEkFxParamInfo& definition : definitions) {
        SKSCachedParam param;
        param.type = definition.definition.type;
        param.name = CEkString(definition.name);
        switch (param.type) {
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
            // Menus and positions are cached by name and type only; region
            // data and expression variables are not cached here.
            break;
        }
        m_paramCache.emplace(param.name, param);
    }
}
