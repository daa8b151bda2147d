#include "engine/effects/beauty/makeup/EkMakeup.h"

#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "engine/effects/beauty/makeup/EkMakeupSubEffectSettings.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"

#include <cmath>

namespace {

constexpr int32_t kAllPartBits = 0x1FF;
constexpr double kMakeupNoIntensityDouble = 1e-5;

const char* const kSubEffectNames[CEkMakeup::SubEffectCount] = {
    "storyboard3d", "storyboard", "general warp",    "local highlight",
    "lut",          "shape mask", "blend with mask",
};

} // namespace

CEkMakeupDesc::CEkMakeupDesc(const char* name)
    : CEkDependentEffectsDescriptor(
          name, {kSubEffectNames[0], kSubEffectNames[1], kSubEffectNames[2], kSubEffectNames[3],
                 kSubEffectNames[4], kSubEffectNames[5], kSubEffectNames[6]})
{
}

void CEkMakeupDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (!data)
        return;
    if (id == ParamFaceLandmarks)
        *data = new CEkStoryboard3DFakeFaceLandmarks();
    else if (id == ParamCustomInfo)
        *data = new CEkMakeupEffectInfo();
}

EkResult CEkMakeupDesc::createEffectContext(IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = new CEkMakeupContext(this);
    return EkOk;
}

void CEkMakeupDesc::defineParameters()
{
    defineObjectParam(ParamCustomInfo, nullptr);
    defineIntParam(ParamCustomEnabledFlag, 0, 0, 2147483647);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
    defineIntParam(ParamFaceId, -1, -1, 10000);
    defineFloatParam(ParamFieldOfView, 20.4079, 1.0, 175.0);
    defineObjectParam(ParamFaceLandmarks, nullptr);
    defineBooleanParam(ParamUseExtraLandmarks, false);
    defineFloatArrayParam(ParamModelMatrix);
    defineFloatArrayParam(ParamPoseMatrix);
    defineStringParam(ParamWholeLookFile, EkFxStringFile, CEkString());
    for (int32_t part = 0; part < kPartCount; ++part)
        defineStringParam(ParamPartFile + 100 * part, EkFxStringFile, CEkString());
    for (int32_t part = 0; part < kPartCount; ++part)
        defineColorParam(ParamPartColor + 100 * part, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    for (int32_t part = 0; part < kPartCount; ++part)
        defineFloatParam(ParamPartIntensity + 100 * part, 1.0, 0.0, 1.0);
}

CEkMakeup::CEkMakeup() : m_cache(std::make_shared<CEkMakeupDescriptionCache>()) {}

CEkMakeup::~CEkMakeup()
{
    releaseRenderer();
}

const std::array<int32_t, kEkMakeupPartCount>& CEkMakeup::partVisitingOrder()
{
    // brighten, eyelash, lip, eyeshadow, eyebrow, eyeliner, blusher, shadow, eyeball
    static const std::array<int32_t, kEkMakeupPartCount> order = {7, 3, 0, 2, 1, 4, 5, 6, 8};
    return order;
}

CEkString CEkMakeup::colorKeyPrefix(int32_t part)
{
    if (part < 0 || part >= kEkMakeupPartCount)
        return CEkString();
    return CEkLatin1String("makeup_") + EkMakeupPartName(part) + CEkLatin1String("_");
}

EkResult CEkMakeup::InitRenderer()
{
    const EkResult result = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(result))
        return result;
    for (int32_t which = 0; which < SubEffectCount; ++which) {
        if (m_subEffects[size_t(which)])
            continue;
        GetDependentEffect(CEkByteArray(kSubEffectNames[which]), &m_subEffects[size_t(which)]);
        if (!m_subEffects[size_t(which)])
            return EkErrUnexpected;
    }
    return EkOk;
}

void CEkMakeup::releaseRenderer()
{
    for (IEkVideoEffect*& effect : m_subEffects) {
        if (effect)
            effect->Release();
        effect = nullptr;
    }
}

IEkVideoEffect* CEkMakeup::layerSubEffect(CEkMakeupEffectLayer::Kind kind)
{
    switch (kind) {
    case CEkMakeupEffectLayer::Kind3D:
        return m_subEffects[Storyboard3D];
    case CEkMakeupEffectLayer::Kind2D:
        return m_subEffects[Storyboard];
    case CEkMakeupEffectLayer::KindDistortion:
        return m_subEffects[GeneralWarp];
    default:
        return nullptr;
    }
}

void CEkMakeup::clearStoryboard3DCaches()
{
    if (m_subEffects[Storyboard3D])
        m_subEffects[Storyboard3D]->ReleaseCachedResources();
}

bool CEkMakeup::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                           IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (inputIndex)
        *inputIndex = 0;
    if (!settings)
        return true;
    if (std::fabs(settings->GetFloatVal(CEkMakeupDesc::ParamIntensity)) <= kMakeupNoIntensityDouble)
        return true;
    const int32_t partBits =
        settings->GetIntVal(CEkMakeupDesc::ParamCustomEnabledFlag) & kAllPartBits;
    const bool noCustom =
        !EkMakeupArbitraryData(settings, CEkMakeupDesc::ParamCustomInfo) || partBits == 0;
    bool noPackage = partBits == kAllPartBits;
    if (!noPackage) {
        noPackage = true;
        for (int32_t slot = 0; slot < kEkMakeupSlotCount && noPackage; ++slot)
            noPackage =
                settings->GetStringVal(CEkMakeupDesc::ParamWholeLookFile + 100 * slot).isEmpty();
    }
    return noCustom && noPackage;
}

std::vector<SEkMakeupEffectRef> CEkMakeup::selectEffects(CEkMakeupContext* context,
                                                         IEkEffectSettings* settings)
{
    std::vector<SEkMakeupEffectRef> refs;
    if (!context || !settings)
        return refs;
    refs.reserve(kEkMakeupPartCount);
    context->update(*this, settings);
    const int32_t customBits = settings->GetIntVal(CEkMakeupDesc::ParamCustomEnabledFlag);
    const SEkCustomMakeupDescription* custom = context->customDescription();
    for (int32_t part : partVisitingOrder()) {
        const CEkString& name = EkMakeupPartName(part);
        SEkMakeupEffectRef ref;
        if ((customBits & (1 << part)) && custom) {
            ref.customEffect = custom->findEffect(name);
            ref.isCustom = true;
            if (ref.customEffect)
                refs.push_back(ref);
            continue;
        }
        ref.slot = context->description(0) ? 0 : part + 1;
        const SEkMakeupDescription* description = context->description(ref.slot);
        if (!description)
            continue;
        ref.effect = description->findEffect(name);
        if (ref.effect)
            refs.push_back(ref);
    }
    return refs;
}

void CEkMakeup::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                 const SEkEffectOutputSpec* outputSpec, bool option)
{
    auto* makeupContext = dynamic_cast<CEkMakeupContext*>(context);
    for (const SEkMakeupEffectRef& ref : selectEffects(makeupContext, settings)) {
        if (ref.isCustom) {
            IEkVideoEffect* storyboard3D = m_subEffects[Storyboard3D];
            for (const auto& layer : ref.customEffect->layers) {
                if (layer->kind != CEkCustomMakeupEffectLayer::Kind3D || !storyboard3D)
                    continue;
                SEkCountedHolder<IEkEffectSettings> values;
                storyboard3D->CreateSettings(&values.object);
                if (!values.object)
                    continue;
                EkSetCustomStoryboard3DSettings(
                    values.object, nullptr,
                    static_cast<const CEkCustomMakeupEffectLayer3D&>(*layer));
                storyboard3D->PreloadResources(makeupContext->customLayerContext(layer.get()),
                                               values.object, outputSpec, option);
            }
            continue;
        }
        for (const auto& layer : ref.effect->layers) {
            IEkVideoEffect* subEffect = layerSubEffect(layer->kind);
            if (!subEffect)
                continue;
            SEkCountedHolder<IEkEffectSettings> values;
            subEffect->CreateSettings(&values.object);
            if (!values.object)
                continue;
            EkSetPackageLayerPreloadSettings(values.object, *layer);
            subEffect->PreloadResources(makeupContext->layerContext(ref.slot, layer.get()),
                                        values.object, outputSpec, option);
        }
    }
}
