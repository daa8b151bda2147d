#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioPlayers.h"

#include <cstdint>

enum EkARSceneAudioRequest : uint16_t {
    EkARSceneAudioStart = 1000,
    EkARSceneAudioStopAll = 1001,
    EkARSceneAudioPreload = 1002,
    EkARSceneAudioPlaySound = 1003,
    EkARSceneAudioPlayMusic = 1004,
    EkARSceneAudioStopMusic = 1005,
};

// One request to the worker; answered (its sender's signal, if any, set)
// once carried out, or when dropped unhandled.
class CEkARSceneAudioEvent : public CEkReplyEvent {
public:
    explicit CEkARSceneAudioEvent(uint16_t type, CEkSyncEvent* reply = nullptr) : CEkReplyEvent(type, reply) {}

    EkARScenePathSet soundPaths;
    CEkString path;
    int32_t loopCount = 0;
};

// Carries the audio requests of one AR scene instance out on its own thread.
class CEkARSceneAudioWorker : public CEkObject {
public:
    explicit CEkARSceneAudioWorker(EkARSceneAudioPlayerFactory factory) : m_factory(std::move(factory)) {}

protected:
    void customEvent(CEkEvent* event) override;

private:
    EkARSceneAudioPlayerFactory m_factory;
    SEkARSceneAudioPlayers m_players;
};
