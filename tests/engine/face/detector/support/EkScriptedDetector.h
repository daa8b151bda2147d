#pragma once

#include "engine/face/detector/EkBaseHumanDetector.h"
#include "engine/face/detector/EkHumanDetection.h"

#include <string>
#include <vector>

// A detector whose platform answers from a script: the faces and hands each
// step puts into the result, whether it succeeds, and a record of the steps
// called in order.
class CEkScriptedDetector : public CEkBaseHumanDetector {
public:
    struct Script {
        std::vector<SEkDetectedFace> faces;
        std::vector<SEkDetectedHand> hands;      // from the face step (switch 2)
        std::vector<SEkDetectedHand> extraHands; // from PlatformDetectHands
        bool initializes = true;
        bool detects = true;
        bool supportsModels = true;
        bool segments = true;
    };

    explicit CEkScriptedDetector(bool* destroyed = nullptr)
        : CEkBaseHumanDetector(1), m_destroyed(destroyed)
    {
    }
    ~CEkScriptedDetector() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    Script script;
    std::vector<std::string> calls;
    uint64_t initializedKind = 0;
    uint64_t initializedOptions = 0;

    using CEkBaseHumanDetector::postProcess;
    using CEkBaseHumanDetector::updateFaceActions;

protected:
    bool PlatformInitialize(const CEkString&, const CEkString&, uint64_t kind,
                            uint64_t options) override
    {
        calls.push_back("initialize");
        initializedKind = kind;
        initializedOptions = options;
        return script.initializes;
    }
    bool PlatformLoadModel(const CEkString&, const CEkString&, uint64_t) override
    {
        calls.push_back("load");
        return true;
    }
    bool PlatformIsModelSupported(uint64_t) override { return script.supportsModels; }
    void PlatformSetDefaultParams() override { calls.push_back("defaults"); }
    bool PlatformDetectFaces(SEkHumanDetectionResult& result, IEkVideoFrame*,
                             const SEkHumanDetectionRequest&) override
    {
        calls.push_back("faces");
        result.faces = script.faces;
        if (platformSwitch(SwitchHandsInFaceStep))
            result.hands = script.hands;
        return script.detects;
    }
    bool PlatformDetectFacesInRegions(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                      const std::vector<SEkDetectionRegion>&,
                                      const SEkHumanDetectionRequest& request) override
    {
        calls.push_back("regions");
        return PlatformDetectFaces(result, frame, request);
    }
    bool PlatformSegment(SEkHumanDetectionResult&, IEkVideoFrame*,
                         const SEkHumanDetectionRequest&) override
    {
        calls.push_back("segment");
        return script.segments;
    }
    bool PlatformDetectHands(SEkHumanDetectionResult& result, IEkVideoFrame*,
                             const SEkHumanDetectionRequest&) override
    {
        calls.push_back("hands");
        result.hands = script.extraHands;
        return true;
    }
    bool PlatformRunEEModel(std::vector<SEkDetectedFace>&) override
    {
        calls.push_back("ee");
        return true;
    }
    void OnIntParamChanged(int index, int value) override
    {
        calls.push_back("int " + std::to_string(index) + "=" + std::to_string(value));
    }

private:
    bool* m_destroyed;
};
