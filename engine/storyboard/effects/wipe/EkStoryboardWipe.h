#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"

#include <functional>
#include <memory>

class CEkStoryboard;
class CEkStoryboardWipeEffectContext;
struct SEkStoryboardTrackInstance;
struct SEkStoryboardWipeFrameState;

// "storyboard wipe": mixes the outgoing picture (input 0) with the incoming
// one (input 1) by the red channel of a mask that the inner "storyboard"
// effect draws from the mask description; the description's wipe tracks
// move and fade each input first, and an optional overlay description is
// drawn over the result. The wipe follows the effect time, not its progress
// parameter. Runs on the render thread of its resource manager.
class CEkStoryboardWipe : public CEkBaseGPUVideoEffect {
public:
    // What the stage observer is told, in this order within one render.
    enum class Stage { Prepared, MaskDrawn, OverlayDrawn };
    using StageObserver = std::function<void(Stage, const SEkStoryboardWipeFrameState&)>;

    CEkStoryboardWipe();
    ~CEkStoryboardWipe() override;

    // Called at each stage of every render, for checking the drawing
    // against an independent renderer; an empty function stops the calls.
    void setStageObserver(StageObserver observer) { m_stageObserver = std::move(observer); }
    // The "storyboard" effect that draws the mask and the overlay; null
    // while the renderer is down.
    CEkStoryboard* innerStoryboard() const { return m_inner; }

protected:
    // The wipe pass drawn with another program (a program that cannot be
    // built shows the fallback).
    explicit CEkStoryboardWipe(const SEkGpuProgramDesc& wipeProgram);

    void buildPipelines() override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* sizeHint, bool option) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // The common textured-quad program of the variant with its buffers, or
    // null when it cannot be built.
    const CEkCommonGpuPrograms::SDrawEntry* trackProgram(int32_t variant) const;
    // The input filtered and placed by its wipe track into a frame like the
    // output; the input itself without a track or when that fails. One
    // reference for the caller.
    IEkVideoFrame* placeInput(IEkVideoFrame* input, IEkVideoFrame* output,
                              SEkStoryboardTrackInstance* track,
                              const SEkStoryboardWipeFrameState& state,
                              CEkStoryboardWipeEffectContext* context);
    // Draws `frame` over the scene window, moved by the track, into `target`.
    EkResult drawTrack(IEkVideoFrame* frame, const SEkStoryboardTrackInstance& track,
                       const SEkStoryboardWipeFrameState& state, IEkVideoFrame* target);
    // The mask frame, transparent black unless the mask description draws.
    // Fails only with the allocator's code; *mask stays null when the mask
    // frame cannot be cleared.
    EkResult drawMask(IEkVideoFrame* source, IEkVideoFrame* output, IEkEffectSettings* settings,
                      CEkStoryboardWipeEffectContext* context,
                      const SEkStoryboardWipeFrameState& state, IEkVideoFrame** mask);
    EkResult mix(IEkVideoFrame* source, IEkVideoFrame* destination, IEkVideoFrame* mask,
                 const SEkStoryboardWipeFrameState& state, IEkVideoFrame* output);
    void drawOverlay(IEkEffectSettings* settings, CEkStoryboardWipeEffectContext* context,
                     const SEkStoryboardWipeFrameState& state, IEkVideoFrame* output);
    void notify(Stage stage, const SEkStoryboardWipeFrameState& state);

    CEkGpuEffectProgram m_wipeProgram;
    CXraRef<CXraSampler> m_samplers[3];
    CXraRef<CXraSampler> m_trackSampler;
    CXraRef<CXraBuffer> m_vertices;
    CXraRef<CXraBuffer> m_uniforms;
    // Held by the dependents; taken with the renderer.
    CEkStoryboard* m_inner = nullptr;
    StageObserver m_stageObserver;
};
