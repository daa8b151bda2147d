#pragma once

#include "engine/media/capture/EkEmulatedCaptureDeviceEnumerator.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/streaming/capture/EkEmulatedCapturePainter.h"

struct IEkVideoEffectResourceManager;
struct IEkVideoFrameAllocator;

// Opens the one emulated capture device, which draws a test picture in place
// of a camera. Its devices draw with the factory's painter, on the thread
// that created the factory.
class CEkEmulatedCaptureDeviceFactory : public CEkLightUnknown,
                                        public IEkVideoCaptureDeviceFactory {
public:
    CEkEmulatedCaptureDeviceFactory(IEkVideoEffectResourceManager* manager,
                                    IEkVideoFrameAllocator* gpuAllocator);

    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    int32_t getDeviceCount() override;
    EkResult getDeviceInfo(int32_t index, int64_t* info) override;
    // EkErrInvalidArg for an index past the one device, EkErrNullPointer for
    // a null callback or device.
    EkResult createDevice(int32_t index, IEkVideoCaptureDeviceCallback* callback,
                          IEkVideoCaptureDevice** device) override;

    IEkVideoEffectResourceManager* resourceManager() const { return m_manager; }
    IEkVideoFrameAllocator* gpuAllocator() const { return m_gpuAllocator; }
    CEkEmulatedCapturePainter& painter() { return m_painter; }

private:
    ~CEkEmulatedCaptureDeviceFactory() override;

    IEkVideoEffectResourceManager* m_manager;
    IEkVideoFrameAllocator* m_gpuAllocator;
    CEkEmulatedCaptureDeviceEnumerator* m_enumerator;
    CEkEmulatedCapturePainter m_painter;
};

// A new factory holding a reference to each argument: EkErrNullPointer when
// one is null, else EkOk.
EkResult CreateEmulatedCaptureDeviceFactory(IEkVideoEffectResourceManager* manager,
                                            IEkVideoFrameAllocator* gpuAllocator,
                                            IEkVideoCaptureDeviceFactory** factory);
