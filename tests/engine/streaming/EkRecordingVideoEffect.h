#pragma once

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkVideoEffect.h"

#include <atomic>
#include <string>
#include <vector>

// A video effect that draws nothing and answers every query with "not
// found"; tests and benchmarks override what they need.
class EkStubVideoEffect : public IEkVideoEffect {
public:
    EkResult QueryInterface(const SEkGuid&, void**) override { return EkErrNotFound; }
    uint32_t AddRef() override { return uint32_t(++m_references); }
    uint32_t Release() override
    {
        const int left = --m_references;
        if (left == 0)
            delete this;
        return uint32_t(left);
    }
    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return EkErrNotFound;
    }
    EkResult GetInfo(SEkEffectInfo*) override { return EkErrNotFound; }
    EkResult GetResourceManager(IEkVideoEffectResourceManager**) override { return EkErrNotFound; }
    EkResult CreateSettings(IEkEffectSettings**) override { return EkErrNotFound; }
    EkResult CreateContext(bool, IEkEffectContext**) override { return EkErrNotFound; }
    bool IsIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void GetSupportedPixelFormats(uint32_t, std::vector<int32_t>*) override {}
    EkResult GetOutputPixelAspectRatio(IEkVideoFrame**, uint32_t, IEkEffectSettings*, int32_t,
                                       SEkRational*) override
    {
        return EkErrNotFound;
    }
    EkResult GetOutputRect(IEkVideoFrame**, uint32_t, IEkEffectSettings*, int32_t,
                           const SEkRational*, const SEkRational*, SEkImagePosition*) override
    {
        return EkErrNotFound;
    }
    int32_t GetOutputPixelFormat(IEkVideoFrame**, uint32_t, IEkEffectSettings*, int32_t) override
    {
        return -1;
    }
    void SetCacheSizeHint(uint32_t) override {}
    void WarmUp() override {}
    void PreloadResources(IEkEffectContext*, IEkEffectSettings*, const SEkEffectOutputSpec*,
                          bool) override
    {
    }
    int32_t AnalyzeSettings(IEkEffectContext*, IEkEffectSettings*, bool) override { return 0; }
    int32_t ReservedQuery() override { return 0; }
    EkResult Render(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                    IEkEffectContext*, int32_t) override
    {
        return EkErrNotFound;
    }
    void ReleaseCachedResources() override {}
    void ReleaseRenderer() override {}
    void NotifyStreamingStopped() override {}
    void AddDependentEffect(const CEkByteArray&, IEkVideoEffect*) override {}
    void GetDependentEffect(const CEkByteArray&, IEkVideoEffect** effect) override
    {
        *effect = nullptr;
    }

protected:
    virtual ~EkStubVideoEffect() = default;

private:
    std::atomic<int> m_references{1};
};

// A video effect the tests put in the processor's cache: it records the
// operations the processor calls, with their values.
class EkRecordingVideoEffect final : public EkStubVideoEffect {
public:
    void SetCacheSizeHint(uint32_t bytes) override
    {
        calls.push_back("hint " + std::to_string(bytes));
    }
    void WarmUp() override { calls.push_back("warm up"); }
    void PreloadResources(IEkEffectContext*, IEkEffectSettings*, const SEkEffectOutputSpec*,
                          bool transition) override
    {
        calls.push_back(std::string("preload") + (transition ? " transition" : ""));
    }
    // The bytes each CAF preload reports.
    int32_t AnalyzeSettings(IEkEffectContext*, IEkEffectSettings*, bool overBudget) override
    {
        calls.push_back(std::string("caf") + (overBudget ? " over budget" : ""));
        return cafBytes;
    }
    void ReleaseCachedResources() override { calls.push_back("release caches"); }
    void ReleaseRenderer() override { calls.push_back("release renderer"); }
    void NotifyStreamingStopped() override { calls.push_back("stop"); }

    std::vector<std::string> calls;
    int32_t cafBytes = 0;
};

// An engine effect that records its cache clears and releases by name.
class EkRecordingEngineEffect final : public IEkEffectContext {
public:
    EkRecordingEngineEffect(std::string name, std::vector<std::string>* journal)
        : name(std::move(name)), m_journal(journal)
    {
    }
    EkResult QueryInterface(const SEkGuid&, void**) override { return EkErrNotFound; }
    uint32_t AddRef() override { return uint32_t(++references); }
    uint32_t Release() override { return uint32_t(--references); }
    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return EkErrNotFound;
    }
    bool IsShared() override { return false; }
    void ResetState() override { m_journal->push_back(name + " reset"); }
    void ReleaseResources() override { m_journal->push_back(name + " release"); }
    void ClearCachedResources() override { m_journal->push_back(name + " clear"); }

    const std::string name;
    std::atomic<int> references{1};

private:
    std::vector<std::string>* m_journal;
};
