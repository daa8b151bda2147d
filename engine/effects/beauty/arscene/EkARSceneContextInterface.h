#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/face/detector/EkDetectedFace.h"

#include <array>
#include <cstdint>
#include <vector>

struct IEkVideoFrame;

// {7C1D54E0-93B2-4F6A-A0D8-5B7E21C94F13}
constexpr SEkGuid EkIID_IEkARSceneFaceInfoReceiver = {
    0x7C1D54E0, 0x93B2, 0x4F6A, {0xA0, 0xD8, 0x5B, 0x7E, 0x21, 0xC9, 0x4F, 0x13}};

// What an embedding application hears of each detection of an "ar scene"
// effect. Coordinates are normalised over the frame to -1..1 with y up.
// Called on the thread that detected, which may be "Human Detector".
struct IEkARSceneFaceInfoReceiver : IUnknown {
    // Rectangles are (left, top, right, bottom), clamped to the frame.
    virtual void OnFaceRects(const std::vector<uint32_t>& ids,
                             const std::vector<std::array<float, 4>>& rects) = 0;
    virtual void OnFaces(const std::vector<SEkDetectedFace>& faces) = 0;
    virtual void OnAvatarState(bool ready) = 0;
    virtual void OnDetectionTime(float milliseconds) = 0;
    virtual void OnRenderTime(float milliseconds) = 0;

protected:
    ~IEkARSceneFaceInfoReceiver() = default;
};

// {86A56F2B-2833-43C8-9901-0F2173AB39DB}
constexpr SEkGuid EkIID_IEkARSceneContext = {
    0x86A56F2B, 0x2833, 0x43C8, {0x99, 0x01, 0x0F, 0x21, 0x73, 0xAB, 0x39, 0xDB}};

// The face of the "ar scene" effect's context towards the streaming filter
// node (the host picture to detect on) and an embedding application. Any
// thread may call it.
struct IEkARSceneContext : IUnknown {
    // Holds a reference to the frame (or none) in place of the held one.
    virtual void SetHostFrame(IEkVideoFrame* frame) = 0;
    virtual void SetDetectorMode(int32_t mode) = 0;
    virtual void SetFaceInfoReceiver(IEkARSceneFaceInfoReceiver* receiver) = 0;
    virtual void RequestTrackingReset() = 0;
    virtual void RequestSkinColorReset() = 0;
    virtual void SetDetectorSwitch(bool on) = 0;
    virtual void RequestReload() = 0;

protected:
    ~IEkARSceneContext() = default;
};

// The one call the streaming filter node makes for an "ar scene" effect:
// the host picture it holds (or none) goes to the effect's context when the
// context answers the interface.
inline void EkHandHostFrameToARScene(IUnknown* effectContext, IEkVideoFrame* hostFrame)
{
    IEkARSceneContext* scene = nullptr;
    if (!effectContext ||
        effectContext->QueryInterface(EkIID_IEkARSceneContext, reinterpret_cast<void**>(&scene)) <
            0 ||
        !scene)
        return;
    scene->SetHostFrame(hostFrame);
    scene->Release();
}
