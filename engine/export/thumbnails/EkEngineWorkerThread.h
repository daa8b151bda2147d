#pragma once

#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/thread/EkSyncEvent.h"

#include <cstdint>

class CEkObject;
class CEkThread;

// A command to a service engine's worker, answered once the worker has
// carried it out.
class CEkEngineWorkerCommand : public CEkReplyEvent {
public:
    enum Command : int32_t {
        // Nothing but the reply: the worker has finished what it was doing.
        Flush = 0,
        // Closes every pooled reader (and frees what the worker keeps for them).
        ReleaseReaders = 3,
    };

    CEkEngineWorkerCommand(uint16_t type, int32_t command, CEkSyncEvent* answered)
        : CEkReplyEvent(type, answered), command(command)
    {
    }

    const int32_t command;
};

// The life of a service engine's worker: moved at construction to a new,
// named engine thread that runs at low priority; commands are sent with a
// reply the sender waits for without limit; at the end the worker is deleted
// on its own thread and the thread is joined and deleted.
CEkThread* EkStartEngineWorkerThread(CEkObject* worker, const char* threadName);
void EkPostAndWait(CEkObject* worker, CEkReplyEvent* command, CEkSyncEvent* answered);
void EkFinishEngineWorkerThread(CEkObject* worker, CEkThread* thread);

// Sends a command of the worker's own event type and waits for its answer.
template <class Command>
void EkSendEngineWorkerCommand(CEkObject* worker, int32_t command)
{
    CEkSyncEvent answered;
    EkPostAndWait(worker, new Command(command, &answered), &answered);
}

// The worker's side: releases its readers when asked, then answers.
template <class ReleaseReaders>
void EkCarryOutEngineWorkerCommand(CEkEvent* event, ReleaseReaders releaseReaders)
{
    auto* command = static_cast<CEkEngineWorkerCommand*>(event);
    if (command->command == CEkEngineWorkerCommand::ReleaseReaders)
        releaseReaders();
    command->reply();
}
