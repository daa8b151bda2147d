#include "engine/core/kernel/EkObject.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

void CEkStreamingEngine::onAudioEndOfStream()
{
    // A playback's audio simply runs dry; only the writer must close its stream.
    if (state() == EkStreamingEngineCompiling && m_components.fileWriter)
        CEkObject::postEvent(m_components.fileWriter->receiver(),
                             new CEkEvent(EkFileWriterAudioEndEventType));
}
