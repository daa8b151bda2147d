/*
 * Presents a device list with a single entry and answers interface queries for it.
 */
#include "engine/media/capture/EkEmulatedCaptureDeviceEnumerator.h"

EkResult CEkEmulatedCaptureDeviceEnumerator::NonDelegatingQueryInterface(const SEkGuid& iid,
                                                                         void** object)
{
    // A null object or another interface id is left to the base class.
    if (object && iid == EkIID_IEkVideoCaptureDeviceEnumerator)
        return EkGetInterface(static_cast<IEkVideoCaptureDeviceEnumerator*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

int32_t CEkEmulatedCaptureDeviceEnumerator::getDeviceCount()
{
    return 1;
}

EkResult CEkEmulatedCaptureDeviceEnumerator::getDeviceInfo(int32_t index, int64_t* info)
{
    if (!info)
        return EkErrNullPointer;
    // Index 0 passes and 1 is refused with EkErrInvalidArg; *info is written only on success.
    const EkResult result = EkCheckEmulatedCaptureDeviceIndex(index);
    if (result == EkOk)
        *info = 0;
    return result;
}

EkResult EkCheckEmulatedCaptureDeviceIndex(int32_t index)
{
    return index >= 1 ? EkErrInvalidArg : EkOk;
}
