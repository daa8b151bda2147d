/*
 * Writes an instance's state into the settings the engine renders with. setupEffectSettings goes
 * from the general to the specific: expression variables, the descriptor's fixed values, the
 * instance's own values, then keyframes evaluated for the current time. Parameters common to
 * effects go through applyCommonParamToSettings to dedicated setters, and the rest are set by
 * engine id. Asset package parameters come last, after the lock is released.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <mutex>

// The token goes straight before the dot without a separator: "a/b.json" with index 2 becomes
// "a/b9v16.json". Index 0, an index above 6 and a file name without a dot return the path
// unchanged.
CEkString EkAppendAspectRatioSuffix(const CEkString& path, int aspectRatioIndex)
{
    static const char* const tokens[] = {"", "1v1", "9v16", "4v3", "3v4", "18v9", "9v18"};
    if (aspectRatioIndex == 0)
        return path;
    // The extension's dot is looked for in the file name only, so that a dot
    // in a folder name is never taken for it.
    const int slash = path.lastIndexOf(CEkChar(u'/'));
    const int dot = path.lastIndexOf(CEkChar(u'.'));
    if (dot < 0 || dot < slash) {
        ekCritical("Failed to find dot character!");
        return path;
    }
    if (aspectRatioIndex < 0 || aspectRatioIndex > 6)
        return path;
    return path.left(dot) + CEkString(tokens[aspectRatioIndex]) + path.mid(dot);
}

// False means that the id has no dedicated setter and nothing was written, so the caller decides
// whether to set it by id.
bool CEkAppFxInstance::applyCommonParamToSettings(IEkEffectSettings* settings, int32_t id,
                                                  const SEkFxParamVal& value) const
{
    switch (id) {
    case EkFilterIntensityParamId:
        settings->SetFilterIntensity(float(value.floatValue()));
        return true;
    case EkRegionDataParamId:
        settings->SetRegionData(value.arbitraryData);
        return true;
    case EkEnableRegionParamId:
        settings->SetRegional(value.boolValue());
        return true;
    case EkRegionFeatherWidthParamId:
        settings->SetRegionalFeatherWidth(float(value.floatValue()));
        return true;
    case EkIgnoreRegionBackgroundParamId:
        settings->SetIgnoreRegionBackground(value.boolValue());
        return true;
    case EkReverseRegionParamId:
        settings->SetInverseRegion(value.boolValue());
        return true;
    case EkRegionCoordinateSystemTypeParamId:
        settings->SetRegionCoordinateSystemType(value.intValue());
        return true;
    case EkRegionStoryboardDescriptionParamId:
        settings->SetRegionStoryboardDescription(value.string);
        return true;
    case EkRegionStoryboardResourceDirParamId:
        settings->SetRegionStoryboardResourceDir(value.string);
        return true;
    default:
        return false;
    }
}

void CEkAppFxInstance::setupEffectSettings(IEkEffectSettings* settings)
{
    if (!settings)
        return;
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        if (!m_exprVars.empty()) {
            auto* variables = new CEkExpressionVarCtx;
            variables->variables() = m_exprVars;
            settings->SetExpressionVarContext(variables);
            // Gives up this method's own reference from the creation.
            variables->release();
        }
        settings->SetIntensityBlendFlag(m_intensityBlend);
        for (const SEkFxFixedParamVal& fixed : m_descriptor->getFixedEngineParamVals()) {
            if (fixed.descriptionFile)
                settings->SetStringVal(
                    fixed.id,
                    EkAppendAspectRatioSuffix(fixed.value.string, settings->GetAspectRatio()));
            else
                settings->SetParamValue(fixed.id, fixed.value);
        }
        for (const StoredValue& stored : m_values) {
            // Common ids are tried before the sign test; any other negative id is kept in the
            // instance but not passed to the engine.
            if (stored.set &&
                !applyCommonParamToSettings(settings, stored.engineId, stored.value) &&
                stored.engineId >= 0)
                settings->SetParamValue(stored.engineId, stored.value);
        }
        // Keyframes follow the stored values, so a parameter that has both is written last with
        // its value for this time.
        applyKeyframesToSettings(settings);
    }
    // The call receives this instance, whose public methods such as hasKeyframe take the
    // non-recursive lock themselves, so it has to be free by now.
    m_descriptor->applyAssetPackageParams(this, settings);
}

void CEkAppFxInstance::applyKeyframesToSettings(IEkEffectSettings* settings) const
{
    if (m_keyframes.empty())
        return;
    int64_t time = 0;
    int64_t start = 0;
    settings->GetTimes(&time, &start, nullptr);
    for (const auto& entry : m_keyframes) {
        const SEkFxKeyframes& record = entry.second;
        SEkFxParamVal value;
        // Keyframes count from the effect's start: at time 5000000 with start 3000000 they are
        // evaluated at 2000000, two seconds in.
        if (record.keyframes.empty() || !evaluateKeyframes(record, time - start, &value))
            continue;
        if (!applyCommonParamToSettings(settings, record.engineId, value))
            settings->SetParamValue(record.engineId, value);
    }
}
