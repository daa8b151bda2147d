#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/render/frames/EkVideoFrame.h"

struct IEkEffectSettings;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrameAllocator;
struct SEkStoryboardEffectDesc;
class CEkStoryboardEffectInstanceContext;

// The root of every storyboard filter, so that a chain can own filters of
// any kind through one pointer.
class CEkStoryboardFilterBase {
public:
    CEkStoryboardFilterBase() = default;
    CEkStoryboardFilterBase(const CEkStoryboardFilterBase&) = delete;
    CEkStoryboardFilterBase& operator=(const CEkStoryboardFilterBase&) = delete;
    virtual ~CEkStoryboardFilterBase() = default;
};

// What one identity test or render of a filter is about. For an identity
// test only `time` means something: the gain is 1 and rectangle and ratio
// are zero.
struct SEkStoryboardFilterRenderInfo {
    double time = 0.0; // milliseconds of the storyboard's clock
    float rgbGain = 1.0f;
    SEkImagePosition frameRect;
    SEkRational pixelAspectRatio{0, 0};
};

// The common base of the storyboard filters. One object serves every
// "effect" element of its type in every track of a storyboard renderer and
// keeps no state about any of them: what belongs to one parsed effect lives
// in its instance context.
class CEkStoryboardBaseFilter : public CEkStoryboardFilterBase {
public:
    // Takes a reference to the manager and to its GPU frame allocator.
    CEkStoryboardBaseFilter(const SEkStoryboardEffectDesc* effectType,
                            IEkVideoEffectResourceManager* resourceManager);
    ~CEkStoryboardBaseFilter() override;

    // False makes the chain drop the filter.
    virtual bool initRenderer(IEkVideoEffect* hostEffect);
    virtual void releaseRenderer();
    virtual void buildPipelines();
    // True when the filter may be skipped for this frame.
    virtual bool isIdentity(CEkStoryboardEffectInstanceContext* context,
                            const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input);
    // Draws the filtered input into the output; true when the drawing was issued.
    virtual bool render(CEkStoryboardEffectInstanceContext* context, IEkVideoFrame* input,
                        const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* output) = 0;
    virtual void releaseCachedResources();
    // Writes the filter's parameters, evaluated at time (milliseconds), into
    // engine settings; called through prepareSettings only.
    virtual void bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                            IEkEffectSettings* settings);

    // The storyboard-driven effect that owns the chain; not counted.
    void setHostEffect(IEkVideoEffect* effect) { hostEffect = effect; }

    // isIdentity at gain 1 with a zero rectangle and ratio; false without a context.
    bool testIdentity(CEkStoryboardEffectInstanceContext* context, double time,
                      IEkVideoFrame* input);
    // render after checking that both frames exist and share rectangle and
    // pixel aspect ratio (a mismatch is logged).
    bool renderFrame(CEkStoryboardEffectInstanceContext* context, double time, float rgbGain,
                     IEkVideoFrame* input, IEkVideoFrame* output);

    const SEkStoryboardEffectDesc* getEffectType() const { return effectType; }
    // The chain sets it around each isIdentity and render call.
    void setResourceFolder(const CEkString& folder) { resourceFolder = folder; }
    const CEkString& getResourceFolder() const { return resourceFolder; }

protected:
    // Stores the gain on the settings, then binds the parameters at the info's time.
    void prepareSettings(CEkStoryboardEffectInstanceContext* context,
                         const SEkStoryboardFilterRenderInfo& info, IEkEffectSettings* settings);
    // The host effect's dependent effect of that internal name with a
    // reference added, or null; nothing for a null out pointer.
    void getEngineSubEffect(const char* internalName, IEkVideoEffect** effect);

    const SEkStoryboardEffectDesc* effectType;
    IEkVideoEffectResourceManager* resourceManager;
    IEkVideoFrameAllocator* frameAllocator = nullptr;
    CEkString resourceFolder;
    IEkVideoEffect* hostEffect = nullptr;
};
