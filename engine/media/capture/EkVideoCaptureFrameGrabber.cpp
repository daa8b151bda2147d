/*
 * Starts the worker thread, hands frames over through the worker's single slot plus a posted
 * event, and joins the thread before giving up the allocator.
 */
#include "engine/media/capture/EkVideoCaptureFrameGrabber.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/media/capture/EkVideoCaptureFrameGrabberWorker.h"
#include "engine/render/frames/EkVideoFrame.h"

CEkVideoCaptureFrameGrabber::CEkVideoCaptureFrameGrabber(IEkVideoFrameAllocator* hostFrameAllocator,
                                                         IEkVideoCaptureDeviceCallback* callback,
                                                         bool keepFullSize)
    : m_hostFrameAllocator(hostFrameAllocator), m_callback(callback),
      m_worker(new CEkVideoCaptureFrameGrabberWorker(this)), m_thread(new CEkThread),
      m_keepFullSize(keepFullSize)
{
    if (m_hostFrameAllocator)
        m_hostFrameAllocator->AddRef();
    m_thread->setObjectName("Capture grabber worker");
    m_worker->moveToThread(m_thread);
    m_thread->start(EkInheritPriority);
}

CEkVideoCaptureFrameGrabber::~CEkVideoCaptureFrameGrabber()
{
    m_worker->deleteLater();
    // The allocator may go only after wait() has returned, since a picture still in work on the
    // thread allocates through it.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    if (m_hostFrameAllocator)
        m_hostFrameAllocator->Release();
}

void CEkVideoCaptureFrameGrabber::submit(IEkVideoFrame* frame, const SEkCapturedFrameDesc& desc)
{
    const uint32_t counter = m_counter;
    // With an interval of 3 the counter runs 0, 1, 2 and only 0 passes.
    m_counter = (m_counter + 1) % m_interval;
    if (counter != 0)
        return;
    // The slot is filled first; otherwise the worker could wake to an empty slot and leave this
    // frame lying.
    m_worker->setPending(frame, desc);
    CEkObject::postEvent(m_worker,
                         new CEkEvent(CEkVideoCaptureFrameGrabberWorker::kFramePendingEvent));
}
