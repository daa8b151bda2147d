#pragma once

#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/beauty/arscene/EkARSceneContext.h"
#include "engine/effects/beauty/arscene/EkARSceneFacePoses.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CEkARSceneAudioManager;
class CEkARSceneDescription;
class CEkARSceneEffect;
class CEkElapsedTimer;
class CEkARSceneEffectParticle;
class CEkHumanDetectionWorker;
class CEkThread;
class IEkARSceneDetectorSource;
class IEkHumanDetector;
struct IEkARSceneFaceInfoReceiver;
struct IEkParticleSystemEffectContext;
struct SEkARSceneFrameState;
struct SEkARSceneRenderFrames;

// The "ar scene" effect: detects faces and hands on the host picture its
// context holds and hands them, with its own settings, to its thirteen
// dependent effects. Render thread only, except the detection step, which
// may run on its "Human Detector" thread while the render thread waits.
class CEkARScene : public CEkBaseGPUVideoEffect {
public:
    // In declaration order.
    enum Dependent : int32_t {
        Beauty,
        SpecificWarp,
        Makeup,
        SkinColor,
        CustomAvatar,
        AdvancedBeauty,
        Storyboard3D,
        Storyboard,
        Lut,
        Particle,
        GeneralWarp,
        ShapeMask,
        BlendWithMask,
        kDependentCount
    };
    static const char* dependentName(Dependent dependent);

    CEkARScene();

    IEkVideoEffect* dependent(Dependent which) const { return m_dependents[which]; }
    int32_t detectorSlot() const { return m_detectorSlot; }
    // For tests: detectors from a pool of their own.
    void setDetectorSource(std::shared_ptr<IEkARSceneDetectorSource> source);
    // What its contexts load and make sub-contexts with.
    SEkARSceneInstanceServices services() const;

    // A frame like the state's output (format, rectangle, aspect ratio,
    // proxy scale), or null.
    EkResult allocateFrameLike(const SEkARSceneFrameState& state, IEkVideoFrame** frame) const;
    void prepareFrameState(IEkVideoFrame* output, IEkEffectSettings* settings,
                           CEkARSceneContext* context, SEkARSceneFrameState& state);

    // The detection step: detector, parameters, detection, poses, timing.
    void runDetection(IEkVideoFrame* host, SEkARSceneFrameState& state, CEkARSceneContext* context);
    // The host picture uploaded, turned upright and unmirrored like the
    // output; null on any failure.
    IEkVideoFrame* prepareHostSourceFrame(IEkVideoFrame* host, const SEkARSceneFrameState& state);
    void reportFaceInfo(const SEkARSceneFrameState& state, CEkARSceneContext* context);

    // Settings of the dependents, built from the settings, the frame state
    // (may be null when preloading) and the scene effect drawn. Each asks its
    // dependent for a new settings object; null when it gives none.
    void makeBeautySettings(const SEkARSceneFrameState& state, IEkEffectSettings** out);
    void makeAdvancedBeautySettings(const SEkARSceneFrameState& state, IEkEffectSettings** out);
    void makeSkinColorSettings(const SEkARSceneFrameState& state, IEkEffectSettings** out);
    void makeMakeupSettings(const SEkARSceneFrameState* state, int32_t faceId,
                            IEkEffectSettings** out);
    void makeShapeWarpSettings(const SEkARSceneFrameState& state, const SEkDetectedFace& face,
                               IEkEffectSettings** out);
    void makeDistortionSettings(const CEkARSceneEffect& effect, const SEkARSceneFrameState* state,
                                const SEkDetectedFace& face, bool noCache, IEkEffectSettings** out);
    void makeCustomAvatarSettings(const SEkARSceneFrameState* state, int32_t faceId,
                                  IEkEffectSettings** out);
    void make3DEffectSettings(const CEkARSceneDescription* description,
                              const CEkARSceneEffect& effect, const SEkARSceneFrameState* state,
                              int32_t targetId, const CEkString& sceneDirectory,
                              IEkEffectSettings** out);
    void makeMorphingInfo(CEkFxArbitraryData** out, int32_t faceId,
                          const SEkARSceneFrameState& state) const;
    // The custom avatar once per face whose trigger state lets it draw, each
    // over the previous one's result.
    EkResult renderCustomAvatarFaces(const SEkARSceneFrameState& state,
                                     const CEkARSceneEffect& effect, IEkVideoFrame* source,
                                     IEkVideoFrame* destination);

    // The scene effect's time on its sub-effect's settings: scene time for
    // an effect without a trigger state, the time since its trigger enabled
    // it, or left alone while it is disabled. targetId -1: its one state.
    void setEffectTime(const CEkARSceneEffect& effect, int32_t targetId,
                       const SEkARSceneFrameState& state, IEkEffectSettings* settings) const;

    // The passes of a render. Each renders source into destination, or
    // copies source there when it has nothing to draw; the two may be the
    // same frame for an effect that draws in place.
    EkResult renderBeautyPass(const SEkARSceneFrameState& state, IEkVideoFrame* source,
                              IEkVideoFrame* destination);
    void renderMakeupPass(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                          IEkVideoFrame* source, IEkVideoFrame* destination);
    void renderDistortionPass(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                              IEkVideoFrame* source, IEkVideoFrame* destination);
    void renderSkinColorPass(const SEkARSceneFrameState& state, IEkVideoFrame* source,
                             IEkVideoFrame* destination);
    void renderShapeBeautificationPass(const SEkARSceneFrameState& state, IEkVideoFrame* source,
                                       IEkVideoFrame* destination);
    void renderCustomAvatarPass(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                                IEkVideoFrame* source, IEkVideoFrame* destination);
    // Confines effectFrame to a polygon (x, y pairs, -1..1, y up) with a
    // feathered edge: base outside, the effect inside.
    void blendThroughRegionMask(const SEkARSceneFrameState& state, const std::vector<float>& polygon,
                                float featherWidth, IEkVideoFrame* base, IEkVideoFrame* effectFrame,
                                IEkVideoFrame* destination);
    void render2DEffect(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                        IEkVideoFrame* source, IEkVideoFrame* destination);
    void render3DEffect(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                        IEkVideoFrame* source, IEkVideoFrame* destination);
    void renderParticleEffect(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                              IEkVideoFrame* source, IEkVideoFrame* destination);
    // Moves the particle effect's emitters onto the eyes or the mouth of
    // each face, one per-face instance of the context each, and drives
    // their rates by how open those are; faces gone lose their instances.
    void placeEmittersOnFaces(IEkParticleSystemEffectContext* context,
                              const CEkARSceneEffectParticle& effect,
                              const SEkARSceneFrameState& state);

    // Whether the scene effect draws over its source in place: particles
    // always, a 2-D storyboard whose description never reads the input
    // video, other kinds by their "inplace" attribute (3-D, warps, makeup
    // and the avatar never).
    bool isOverlayEffect(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect);
    // The engine's notice before a render; logs it and answers 0.
    EkResult preRender();
    // Lets go of the contexts only this effect still holds; the others stop
    // their scene's music and start their events over.
    void resetSceneContexts();

protected:
    ~CEkARScene() override;

    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // The dependent's fresh settings timed like the composite's, or null.
    IEkEffectSettings* newDependentSettings(Dependent which, const SEkARSceneFrameState* state);
    void preloadKind(CEkARSceneContext* context, int32_t kind, Dependent which,
                     IEkEffectSettings* settings, const SEkEffectOutputSpec* outputSpec, bool option);
    void registerContext(CEkARSceneContext* context);
    // Starts "Human Detector" the first time.
    void startDetectionThread();
    // The detection stage of a render: detection inline or posted, the
    // rotation index, and the source of the passes (a counted reference).
    // False when the render ends with the output written, its result in ended.
    bool runDetectionStage(IEkVideoFrame* input, IEkVideoFrame* output, SEkARSceneFrameState& state,
                           CEkARSceneContext* context, IEkVideoFrame** source, EkResult* ended);

    // The steps of a render after detection. Each answers false when the
    // render ended early with the source copied into the output.
    bool runPrePasses(const SEkARSceneFrameState& state, SEkARSceneRenderFrames& frames);
    // A new frame like the output, or false with the source copied into the
    // output as the render's end.
    bool newIntermediate(const SEkARSceneFrameState& state, SEkARSceneRenderFrames& frames,
                         IEkVideoFrame** frame);
    bool renderBuiltInChain(const SEkARSceneFrameState& state, SEkARSceneRenderFrames& frames);
    bool renderSceneChain(const SEkARSceneFrameState& state, SEkARSceneRenderFrames& frames);
    std::vector<CEkARSceneEffect*> activeSceneEffects(const SEkARSceneFrameState& state) const;
    void runScenePass(const SEkARSceneFrameState& state, CEkARSceneEffect& effect,
                      IEkVideoFrame* source, IEkVideoFrame* destination);
    // Renders a dependent without a context from source into destination,
    // or copies source there when it has no settings or fails.
    void renderOrCopy(Dependent which, IEkEffectSettings* settings, IEkVideoFrame* source,
                      IEkVideoFrame* destination);
    void reportRenderTime(const CEkElapsedTimer& timer, CEkARSceneContext* context);
    // A new scene: the dependents drawing scene files drop their textures.
    void dropSceneTextureCaches();

    // The steps the storyboard and particle passes share.
    void copyUnlessSame(IEkVideoFrame* source, IEkVideoFrame* destination);
    // What a pass draws from: the source, or for a regional effect drawing
    // in place a copy of it (counted, in `copy`), so that the regional
    // composite never reads the frame it writes. Null when that copy cannot
    // be made; the destination then still holds the source.
    IEkVideoFrame* regionalPassInput(const SEkARSceneFrameState& state,
                                     const CEkARSceneEffect& effect, IEkVideoFrame* source,
                                     IEkVideoFrame* destination, IEkVideoFrame** copy);

    std::unique_ptr<CEkARSceneAudioManager> m_audioManager;
    std::shared_ptr<CEkARSceneDescriptionRegistry> m_descriptionRegistry;
    std::array<IEkVideoEffect*, kDependentCount> m_dependents{};
    std::mutex m_contextListMutex;
    std::vector<CEkARSceneContext*> m_sceneContexts;
    CEkThread* m_detectionThread = nullptr;
    CEkHumanDetectionWorker* m_detectionWorker = nullptr;
    CEkSyncEvent m_detectionReply{true, false};
    int32_t m_detectorSlot = -1;
    SEkARSceneMeanAnchors m_meanShapeAnchors;
    IEkARSceneFaceInfoReceiver* m_faceInfoReceiver = nullptr;
    std::shared_ptr<IEkARSceneDetectorSource> m_detectorSource;

public:
    // Releases a counted interface.
    struct SCountedReleaser {
        template <typename Interface>
        void operator()(Interface* object) const { object->Release(); }
    };
    // The settings of the draws of a per-target chain, in drawing order.
    using ChainDraws = std::vector<std::unique_ptr<IEkEffectSettings, SCountedReleaser>>;

    // A face is hidden for a scene effect whose trigger state for it is
    // disabled; faces of effects without a state are visible.
    static bool faceHidden(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                           uint32_t faceId);

    // The settings make gives for each face the effect does not hide, in
    // face order; faces it gives none for are left out.
    static ChainDraws visibleFaceDraws(
        const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
        const std::function<void(const SEkDetectedFace& face, IEkEffectSettings** out)>& make);
    // Renders `which` once per draw with context: the first from source,
    // each further one from the previous result into an intermediate like
    // the output, the last into target. A render that fails leaves a copy of
    // its input in its output, and the chain goes on from there. No draws:
    // target gets a copy of source. An intermediate that cannot be
    // allocated: destination gets a copy of source and the answer is false.
    bool renderPerTargetChain(const SEkARSceneFrameState& state, Dependent which,
                              IEkEffectContext* context, const ChainDraws& draws,
                              IEkVideoFrame* source, IEkVideoFrame* target,
                              IEkVideoFrame* destination);
    // Runs draw into destination or, for a regional scene effect, into an
    // effect frame then confined to the effect's regions over source. draw
    // answers false when it has ended the pass with destination written.
    void renderRegionally(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                          IEkVideoFrame* source, IEkVideoFrame* destination,
                          const std::function<bool(IEkVideoFrame* target)>& draw);
    // The per-target chain of a scene effect's pass, regional when the
    // effect is.
    void renderSceneEffectChain(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                                Dependent which, IEkEffectContext* context,
                                const ChainDraws& draws, IEkVideoFrame* source,
                                IEkVideoFrame* destination);

private:
    // The beauty pass with "Beauty Face Only": the beautified frame
    // confined to the first face's contour and forehead.
    EkResult renderFaceOnlyBeauty(const SEkARSceneFrameState& state, IEkEffectSettings* settings,
                                  IEkVideoFrame* source, IEkVideoFrame* destination);
    EkResult copyFrame(IEkVideoFrame* source, IEkVideoFrame* destination);
};
