#pragma once

#include <cstdint>

class CEkObject;
class CEkReplyEvent;
class CEkSyncEvent;
class CEkThread;

// The life of a service engine's worker: moved at construction to a new,
// named engine thread that runs at low priority; commands are sent with a
// reply the sender waits for without limit; at the end the worker is deleted
// on its own thread and the thread is joined and deleted.
CEkThread* EkStartEngineWorkerThread(CEkObject* worker, const char* threadName);
// Posts the command (made with `answered` as its reply) and waits for it.
void EkSendEngineWorkerCommand(CEkObject* worker, CEkReplyEvent* command, CEkSyncEvent* answered);
void EkFinishEngineWorkerThread(CEkObject* worker, CEkThread* thread);
