#include "engine/effects/beauty/arscene/EkHumanDetectionWorker.h"

#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/render/frames/EkVideoFrame.h"

CEkHumanDetectionEvent::CEkHumanDetectionEvent(CEkSyncEvent* reply, IEkVideoFrame* host,
                                               SEkARSceneFrameState* state,
                                               CEkARSceneContext* context)
    : CEkReplyEvent(kType, reply), host(host), state(state), context(context)
{
    if (host)
        host->AddRef();
}

CEkHumanDetectionEvent::~CEkHumanDetectionEvent()
{
    if (host)
        host->Release();
}

void CEkHumanDetectionWorker::customEvent(CEkEvent* event)
{
    if (event->type() != CEkHumanDetectionEvent::kType)
        return;
    auto* detection = static_cast<CEkHumanDetectionEvent*>(event);
    m_effect->runDetection(detection->host, *detection->state, detection->context);
    detection->reply();
}
