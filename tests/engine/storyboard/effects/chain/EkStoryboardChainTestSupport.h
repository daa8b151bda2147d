/*
 * Records what a storyboard filter chain asks of its filters and lets a test steer how they
 * answer. makeChain gives the chain a factory that looks up a type's name in m_behaviours and
 * makes an EkRecordingFilter, which logs its calls in m_record. Frames requested through
 * m_countingManager pass through the counting allocator, then the off-centre one, then the rig's
 * GPU allocator. A test sets the behaviours before the filters are created, calls makeChain, then
 * passes lists built by effects to apply and reads the record.
 */
#pragma once

// Recording filters and a counting frame allocator for the storyboard filter
// chain's tests, over a render thread of the GPU effect test rig.
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardShape.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// How a recording filter of a type behaves.
struct SEkRecordingBehaviour {
    // Acted on by the factory in makeChain, which then returns null; the other flags are answered
    // by the filter itself.
    bool uncreatable = false;
    bool failsInit = false;
    bool identity = false;
    bool failsRender = false;
};

// One render call as the filter saw it.
struct SEkRecordedRender {
    std::string type;
    // Frames may be gone after the call; the texture is read while it runs.
    IEkVideoFrame* input = nullptr;
    // Kept for comparing addresses; the record holds no reference to the frames.
    IEkVideoFrame* output = nullptr;
    CXraTexture* inputTexture = nullptr;
    int32_t outputFormat = -1;
    SEkRect inputScene;
    SEkRect outputScene;
    std::string resourceFolder;
};

// Shared by the filters of a test, so names appear in the order of calls across the whole chain.
// It must outlive the filters, which still write to it when they release their renderers.
struct SEkFilterRecord {
    std::vector<std::string> identityTests;
    std::vector<SEkRecordedRender> renders;
    std::vector<std::string> released;
};

class EkRecordingFilter : public CEkStoryboardBaseFilter {
public:
    EkRecordingFilter(const SEkStoryboardEffectDesc* type, IEkVideoEffectResourceManager* manager,
                      SEkRecordingBehaviour behaviour, SEkFilterRecord* record)
        : CEkStoryboardBaseFilter(type, manager), m_behaviour(behaviour), m_record(record)
    {
    }

    bool initRenderer(IEkVideoEffect*) override { return !m_behaviour.failsInit; }
    void releaseRenderer() override { m_record->released.push_back(name()); }
    bool isIdentity(CEkStoryboardEffectInstanceContext*, const SEkStoryboardFilterRenderInfo&,
                    IEkVideoFrame*) override
    {
        // Logged before answering, so the test sees the question whether or not the filter calls
        // itself an identity.
        m_record->identityTests.push_back(name());
        return m_behaviour.identity;
    }
    bool render(CEkStoryboardEffectInstanceContext*, IEkVideoFrame* input,
                const SEkStoryboardFilterRenderInfo&, IEkVideoFrame* output) override
    {
        // The braces fill SEkRecordedRender in the order of its members, so a member added or
        // moved there must be matched here. The entry is made before the result is chosen, so
        // failing renders are recorded too. Nothing is drawn into the output.
        m_record->renders.push_back({name(), input, output, input->GetTexture(),
                                     output->GetPixelFormat(),
                                     input->GetAttribute(EkFrameAttrSceneBounding).toRect(),
                                     output->GetAttribute(EkFrameAttrSceneBounding).toRect(),
                                     getResourceFolder().toUtf8().constData()});
        return !m_behaviour.failsRender;
    }

private:
    // The UTF-8 temporary lives until the end of the return statement, long enough for its
    // characters to be copied into the string.
    std::string name() const { return getEffectType()->name.toUtf8().constData(); }

    SEkRecordingBehaviour m_behaviour;
    // Not owned; points at the fixture's m_record.
    SEkFilterRecord* m_record;
};

// Forwards to a real allocator; from the allocation numbered `shiftFrom`
// on (1 is the first), frames are placed off the centre.
class EkOffCentreAllocator : public CEkLightUnknown, public IEkVideoFrameAllocator {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkOffCentreAllocator(IEkVideoFrameAllocator* inner) : m_inner(inner)
    {
        // This reference is given back in the destructor, so the inner allocator stays alive as
        // long as the wrapper.
        m_inner->AddRef();
    }

    EkResult AllocateVideoFrame(int32_t format, const SEkImagePosition& size,
                                const SEkRational& pixelAspectRatio, const SEkRational& proxyScale,
                                int32_t rotation, IEkVideoFrame** frame) override
    {
        SEkImagePosition rect = size;
        // The count advances only while shiftFrom is positive, so numbering starts with the first
        // allocation after a test sets it. With shiftFrom 2, the first frame keeps its place and
        // the second and later ones move 7 to the right.
        if (shiftFrom > 0 && ++m_count >= shiftFrom)
            rect.centerX += 7;
        return m_inner->AllocateVideoFrame(format, rect, pixelAspectRatio, proxyScale, rotation,
                                           frame);
    }
    EkResult Cleanup() override { return m_inner->Cleanup(); }
    EkResult Shutdown() override { return m_inner->Shutdown(); }
    void PrintDebugInfo() override {}

    int shiftFrom = 0;

private:
    // Private, so that outside code gives the object up through Release rather than delete, and
    // cannot put it on the stack.
    ~EkOffCentreAllocator() override { m_inner->Release(); }

    IEkVideoFrameAllocator* m_inner;
    int m_count = 0;
};

// A render thread with a chain of recording filters over the built-in
// effect types, an instance-context cache that makes no engine effect
// contexts, and parsed effects of snippets.
class EkStoryboardChainTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        // The wrappers are built from the inside out, after the rig's SetUp has run, as they start
        // from its m_gpuAllocator.
        m_offCentre = new EkOffCentreAllocator(m_gpuAllocator);
        m_counting = new EkCountingFrameAllocator(m_offCentre);
        ASSERT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_counting, true, &m_countingManager),
            EkOk);
        // The descriptor callback yields null, which leaves the cache nothing to build an engine
        // effect context from.
        m_cache = std::make_unique<CEkStoryboardInstanceContextCache>(
            false,
            [](const CEkByteArray&, IEkEffectDescriptor** descriptor) { *descriptor = nullptr; },
            nullptr);
    }
    void TearDown() override
    {
        // Users go before what they use: the chain while m_record, the cache and the effects still
        // exist, then the manager, then the allocators from the outermost inwards, and the rig
        // last, because the innermost allocator is the rig's.
        m_chain.reset();
        m_cache.reset();
        m_effects.clear();
        // Null if SetUp stopped before the manager was made.
        if (m_countingManager) {
            m_countingManager->Shutdown();
            m_countingManager->Release();
        }
        m_counting->Release();
        m_offCentre->Release();
        EkGpuEffectTestRig::TearDown();
    }

    // Replaces any earlier chain. The fixture owns the result, which stays valid until the next
    // makeChain or TearDown.
    CEkStoryboardFilterChain* makeChain()
    {
        m_chain.reset(EkCreateStoryboardFilterChain(
            nullptr, m_snippets.registry(), m_countingManager,
            [this](const CEkString& name, const SEkStoryboardEffectDesc* type,
                   IEkVideoEffectResourceManager* manager) -> CEkStoryboardBaseFilter* {
                // A name without an entry gets a default one: a filter that initialises, is no
                // identity and renders successfully. The behaviour is copied into the filter, so
                // later changes to m_behaviours do not reach filters already made.
                const SEkRecordingBehaviour behaviour = m_behaviours[name.toUtf8().constData()];
                if (behaviour.uncreatable)
                    return nullptr;
                return new EkRecordingFilter(type, manager, behaviour, &m_record);
            }));
        return m_chain.get();
    }
    // Parsed effects of the types, in order, kept for the test.
    std::vector<SEkStoryboardEffectInfo*> effects(const std::vector<std::string>& types)
    {
        std::vector<SEkStoryboardEffectInfo*> list;
        for (const std::string& type : types) {
            // The list points at the heap objects, not at the elements of m_effects, so the
            // pointers survive when that vector grows.
            m_effects.push_back(m_snippets.parse("<effect name='" + type + "'/>"));
            list.push_back(m_effects.back().get());
        }
        return list;
    }
    // Needs makeChain first. The effects are applied at the fixed time 250 with kScene as the
    // scene rectangle.
    IEkVideoFrame* apply(const std::vector<SEkStoryboardEffectInfo*>& list, IEkVideoFrame* input,
                         const CEkString& folder = CEkString("/descriptions/a"))
    {
        IEkVideoFrame* out = nullptr;
        EkApplyStoryboardFilterChain(m_chain.get(), list, m_cache.get(), 250.0, 1.0f, folder, input,
                                     kScene, &out);
        return keep(out);
    }

    // Y points up, so top is greater than bottom: 80 wide and 40 high around the origin.
    const SEkRect kScene{-40.0f, 20.0f, 40.0f, -20.0f};
    EkStoryboardEffectSnippets m_snippets;
    std::map<std::string, SEkRecordingBehaviour> m_behaviours;
    SEkFilterRecord m_record;
    EkOffCentreAllocator* m_offCentre = nullptr;
    EkCountingFrameAllocator* m_counting = nullptr;
    IEkVideoEffectResourceManager* m_countingManager = nullptr;
    std::unique_ptr<CEkStoryboardInstanceContextCache> m_cache;
    std::unique_ptr<CEkStoryboardFilterChain> m_chain;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> m_effects;
};

// Compares exactly, without tolerance, so expected rectangles should use values a float holds
// exactly.
inline bool EkSameRect(const SEkRect& a, const SEkRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
