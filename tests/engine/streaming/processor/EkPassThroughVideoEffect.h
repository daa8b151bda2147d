#pragma once

// An effect that hands back its first input; its settings come from a real
// descriptor so that the graph's nodes can fill them. Like the real effects
// it hands out a copy of the information it keeps. It counts how often it
// was asked to render, and shows each render's settings to `seeSettings`
// when set (which must not keep them).
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "tests/engine/streaming/EkRecordingVideoEffect.h"

#include <functional>

class EkPassThroughEffect final : public EkStubVideoEffect {
public:
    // Takes a reference to neither: the descriptor's is handed over.
    EkPassThroughEffect(IEkVideoEffectResourceManager* manager, IEkEffectDescriptor* descriptor,
                        int32_t progressParamId)
        : m_manager(manager), m_descriptor(descriptor)
    {
        m_info.name = CEkByteArray("pass");
        m_info.flags = SEkEffectInfo::GpuOrSettings | SEkEffectInfo::SettingsOrContext;
        m_info.minInputCount = 1;
        m_info.maxInputCount = int32_t(kEkMaxEffectInputs);
        m_info.progressParamId = progressParamId;
    }
    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override
    {
        m_descriptor->AddRef();
        *descriptor = m_descriptor;
        return EkOk;
    }
    EkResult GetInfo(SEkEffectInfo* info) override
    {
        *info = m_info;
        return EkOk;
    }
    EkResult GetResourceManager(IEkVideoEffectResourceManager** manager) override
    {
        m_manager->AddRef();
        *manager = m_manager;
        return EkOk;
    }
    EkResult CreateSettings(IEkEffectSettings** settings) override
    {
        if (makeSettings) {
            *settings = makeSettings();
            return EkOk;
        }
        return m_descriptor->CreateSettings(settings);
    }
    EkResult CreateContext(bool shared, IEkEffectContext** context) override
    {
        return m_descriptor->CreateContext(shared, context);
    }
    bool IsIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings, IEkEffectContext*,
                    int32_t, uint32_t* index) override
    {
        ++renders;
        if (seeSettings)
            seeSettings(settings);
        *index = 0;
        return true;
    }

    int renders = 0;
    std::function<void(IEkEffectSettings*)> seeSettings;
    // When set, makes the settings instead of the descriptor (settings of
    // another class); returns them counted.
    std::function<IEkEffectSettings*()> makeSettings;

private:
    ~EkPassThroughEffect() override { m_descriptor->Release(); }

    IEkVideoEffectResourceManager* m_manager;
    IEkEffectDescriptor* m_descriptor;
    SEkEffectInfo m_info;
};
