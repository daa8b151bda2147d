#pragma once

#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/beauty/arscene/EkARSceneContext.h"
#include "engine/effects/beauty/arscene/EkARSceneFacePoses.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

class CEkARSceneAudioManager;
class CEkARSceneDescription;
class CEkARSceneEffect;
class CEkHumanDetectionWorker;
class CEkThread;
class IEkARSceneDetectorSource;
class IEkHumanDetector;
struct IEkARSceneFaceInfoReceiver;
struct SEkARSceneFrameState;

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
};
