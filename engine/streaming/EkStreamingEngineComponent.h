#pragma once

#include <cstdint>

class CEkObject;

// What the state manager needs of each streaming component to stop it: the
// flag that makes the component abandon blocking work (the video source's
// interrupt request, the audio source's abort flag, the processor's and the
// file writer's stopping flag), and the stop itself, which returns once the
// component has answered.
class IEkStreamingEngineComponent {
public:
    virtual ~IEkStreamingEngineComponent() = default;

    virtual void setStopFlag(bool raised) = 0;
    virtual void stop(uint32_t stopFlags) = 0;
};

// Event 2000 to a component on its own thread. Stop and synchronous reclaim
// wait for the answer: 5 seconds, then a critical line naming the component
// by its object name, then without limit. An asynchronous reclaim does not
// wait.
enum class EkStreamingSyncRequestKind : int32_t { Stop = 0, Reclaim = 1 };
void EkSendStreamingSyncRequest(CEkObject* component, EkStreamingSyncRequestKind kind,
                                uint32_t flags, bool wait = true);
