#pragma once

#include "engine/effects/framework/EkVideoEffect.h"

#include <map>
#include <vector>

// The base of every video effect: binds to its descriptor and resource
// manager, answers the format and geometry queries, checks the frames of
// every render and brings its renderer up lazily (again after a failure or a
// ReleaseRenderer). An instance belongs to the render thread of its resource
// manager and takes no locks.
class CEkBaseVideoEffect : public CEkLightUnknown, public IEkVideoEffect {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override;
    EkResult GetInfo(SEkEffectInfo* info) override;
    EkResult GetResourceManager(IEkVideoEffectResourceManager** manager) override;
    EkResult CreateSettings(IEkEffectSettings** settings) override;
    EkResult CreateContext(bool shared, IEkEffectContext** context) override;
    bool IsIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void GetSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) override;
    EkResult GetOutputPixelAspectRatio(IEkVideoFrame** inputs, uint32_t count,
                                       IEkEffectSettings* settings, int32_t renderMode,
                                       SEkRational* ratio) override;
    EkResult GetOutputRect(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                           int32_t renderMode, const SEkRational* outputPixelAspectRatio,
                           const SEkRational* outputProxyScale, SEkImagePosition* rect) override;
    int32_t GetOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                 IEkEffectSettings* settings, int32_t renderMode) override;
    void SetCacheSizeHint(uint32_t bytes) override { setCacheSizeHint(bytes); }
    void WarmUp() override;
    void PreloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    int32_t AnalyzeSettings(IEkEffectContext* context, IEkEffectSettings* settings,
                            bool estimateOnly) override;
    int32_t ReservedQuery() override { return 0; }
    EkResult Render(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                    IEkEffectSettings* settings, IEkEffectContext* context,
                    int32_t renderMode) override;
    void ReleaseCachedResources() override { releaseCachedResources(); }
    void ReleaseRenderer() override;
    void NotifyStreamingStopped() override {}
    void AddDependentEffect(const CEkByteArray& name, IEkVideoEffect* effect) override;
    void GetDependentEffect(const CEkByteArray& name, IEkVideoEffect** effect) override;

    // The step after construction: takes the descriptor and the manager (may
    // be null), copies the descriptor's info and fills each input's format list.
    void bindDescriptor(IEkEffectDescriptor* descriptor, IEkVideoEffectResourceManager* manager,
                        bool threadCheck);

protected:
    CEkBaseVideoEffect() = default;
    ~CEkBaseVideoEffect() override;

    const SEkEffectInfo& info() const { return m_info; }
    bool threadCheck() const { return m_threadCheck; }
    IEkVideoEffectResourceManager* resourceManager() const { return m_resourceManager; }

    // The input check of the identity test and the queries.
    EkResult validateInputFrames(IEkVideoFrame** inputs, uint32_t count);
    // The full check of a render.
    EkResult validateRenderFrames(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext* context);

    virtual bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                            IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex);
    virtual void getSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) = 0;
    virtual EkResult getOutputPixelAspectRatio(IEkVideoFrame** inputs, uint32_t count,
                                               IEkEffectSettings* settings, int32_t renderMode,
                                               SEkRational* ratio);
    virtual EkResult getOutputRect(const std::vector<SEkImagePosition>& inputRects,
                                   const SEkRational& outputPixelAspectRatio,
                                   const SEkRational& outputProxyScale, IEkEffectSettings* settings,
                                   int32_t renderMode, SEkImagePosition* rect);
    virtual int32_t getOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                         IEkEffectSettings* settings, int32_t renderMode);
    virtual void setCacheSizeHint(uint32_t) {}
    virtual void warmUp() {}
    virtual void buildPipelines() {}
    virtual void preloadResources(IEkEffectContext*, IEkEffectSettings*, const SEkEffectOutputSpec*,
                                  bool)
    {
    }
    // Bytes the settings need.
    virtual int32_t analyzeSettings(IEkEffectContext*, IEkEffectSettings*, bool) { return 0; }
    virtual EkResult InitRenderer() { return EkOk; }
    virtual void releaseRenderer() {}
    virtual EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext* context,
                                  int32_t renderMode) = 0;
    virtual bool allowsMixedMemoryLocations(IEkVideoFrame**, uint32_t, IEkVideoFrame*)
    {
        return false;
    }
    virtual bool ignoresDisplayRotation() { return false; }
    // Whether the input is sampled in normalised coordinates over the whole
    // output, so that its rectangle, pixel aspect ratio and proxy scale need
    // not match the output's whatever the flags ask.
    virtual bool stretchesInputOverOutput(uint32_t) const { return false; }
    virtual void releaseCachedResources() {}

private:
    bool hasFlag(int32_t flag) const { return (m_info.flags & flag) != 0; }
    // Logs an input count outside the descriptor's range.
    bool isInputCountValid(uint32_t count) const;
    bool isFormatSupported(uint32_t inputIndex, int32_t format) const;
    // Whether a frame sits where the flags want it (GPU exactly with 0x1).
    bool isInExpectedMemory(IEkVideoFrame* frame) const;
    EkResult checkInputAgainstOutput(uint32_t index, IEkVideoFrame* input, IEkVideoFrame* output,
                                     bool checkMemory);
    // Settings required but missing, logged.
    bool settingsMissing(IEkEffectSettings* settings, bool log) const;
    void logInputFailure(uint32_t index, const char* what) const;
    // InitRenderer unless the renderer is up; a failure is retried next time.
    EkResult bringUpRenderer();

    IEkEffectDescriptor* m_descriptor = nullptr;
    SEkEffectInfo m_info;
    IEkVideoEffectResourceManager* m_resourceManager = nullptr;
    std::vector<std::vector<int32_t>> m_supportedFormats;
    bool m_threadCheck = false;
    bool m_rendererInitialized = false;
    std::map<CEkByteArray, IEkVideoEffect*> m_dependents;
};
