#pragma once

#include <vector>

struct IEkVideoFrame;

// Fences that keep a GPU frame's texture from being read, or reused by its
// pool, before the GPU has finished drawing into it. A producer attaches one
// after its last draw, before it hands the frames to another thread; the
// consumer waits on it first.

// One fence, made on the calling thread's current render context (else on
// the OpenGL context of the first GPU frame's texture), attached to the
// texture of every GPU frame in the list; host frames and nulls are skipped.
// Nothing is attached when no fence can be made (a context without fences
// finishes its work instead).
void EkAttachSyncObjectToVideoFrames(IEkVideoFrame* const* frames, int count);
void EkAttachSyncObjectToVideoFrames(IEkVideoFrame* first, IEkVideoFrame* second);
void EkAttachSyncObjectToVideoFrames(const std::vector<IEkVideoFrame*>& frames);
void EkAttachSyncObjectToVideoFrame(IEkVideoFrame* frame);

// Waits without limit on the fence of a GPU frame's texture; at once when it
// has none.
void EkWaitVideoFrameSyncObject(IEkVideoFrame* frame);
