/*
 * Hands out emulated capture devices and holds what they share: the resource manager, the GPU
 * allocator and one painter. Each device's worker takes a reference to the factory, so the factory
 * and these resources stay alive until the last worker is gone, even if the creator has released
 * its own reference. Counting and describing devices is left to the enumerator.
 */
#include "engine/streaming/capture/EkEmulatedCaptureDeviceFactory.h"

#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/capture/EkEmulatedCaptureDevice.h"

CEkEmulatedCaptureDeviceFactory::CEkEmulatedCaptureDeviceFactory(
    IEkVideoEffectResourceManager* manager, IEkVideoFrameAllocator* gpuAllocator)
    : m_manager(manager), m_gpuAllocator(gpuAllocator),
      m_enumerator(new CEkEmulatedCaptureDeviceEnumerator)
{
    // Neither pointer is checked here; CreateEmulatedCaptureDeviceFactory() rejects null before
    // constructing.
    m_manager->AddRef();
    m_gpuAllocator->AddRef();
}

CEkEmulatedCaptureDeviceFactory::~CEkEmulatedCaptureDeviceFactory()
{
    // Gives back the reference the enumerator was created with, then the two taken in the
    // constructor.
    m_enumerator->Release();
    m_gpuAllocator->Release();
    m_manager->Release();
}

EkResult CEkEmulatedCaptureDeviceFactory::NonDelegatingQueryInterface(const SEkGuid& iid,
                                                                      void** object)
{
    // A null object pointer falls through to the base class along with ids it does not know.
    if (object && iid == EkIID_IEkVideoCaptureDeviceFactory)
        return EkGetInterface(static_cast<IEkVideoCaptureDeviceFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

int32_t CEkEmulatedCaptureDeviceFactory::getDeviceCount()
{
    return m_enumerator->getDeviceCount();
}

EkResult CEkEmulatedCaptureDeviceFactory::getDeviceInfo(int32_t index, int64_t* info)
{
    return m_enumerator->getDeviceInfo(index, info);
}

EkResult CEkEmulatedCaptureDeviceFactory::createDevice(int32_t index,
                                                       IEkVideoCaptureDeviceCallback* callback,
                                                       IEkVideoCaptureDevice** device)
{
    // The index is checked before the pointers, so a bad index with a null callback reports the
    // index error. On either failure the caller's device pointer is not written.
    const EkResult checked = EkCheckEmulatedCaptureDeviceIndex(index);
    if (EkFailed(checked))
        return checked;
    if (!callback || !device)
        return EkErrNullPointer;
    *device = new CEkEmulatedCaptureDevice(this, callback);
    // Each call makes a new device, and several may exist at once, all drawing with the one
    // painter.
    return EkOk;
}

EkResult CreateEmulatedCaptureDeviceFactory(IEkVideoEffectResourceManager* manager,
                                            IEkVideoFrameAllocator* gpuAllocator,
                                            IEkVideoCaptureDeviceFactory** factory)
{
    // This has to come first, as the constructor calls AddRef() on both arguments straight away.
    if (!manager || !gpuAllocator || !factory)
        return EkErrNullPointer;
    *factory = new CEkEmulatedCaptureDeviceFactory(manager, gpuAllocator);
    return EkOk;
}
