#pragma once

#include "engine/media/capture/EkVideoCaptureDevice.h"

// Lists the one emulated capture device, which draws a test picture in place
// of a camera.
class CEkEmulatedCaptureDeviceEnumerator : public CEkLightUnknown,
                                           public IEkVideoCaptureDeviceEnumerator {
public:
    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    int32_t getDeviceCount() override;
    EkResult getDeviceInfo(int32_t index, int64_t* info) override;
};

// EkOk for the index of the one emulated device, else why not.
EkResult EkCheckEmulatedCaptureDeviceIndex(int32_t index);
