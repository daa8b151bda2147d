/*
 * Checks that the emulated enumerator offers exactly one device, at index 0, and that it can be
 * reached through QueryInterface as its capture interface.
 */
#include "engine/media/capture/EkEmulatedCaptureDeviceEnumerator.h"

#include <gtest/gtest.h>

TEST(EkEmulatedCaptureDeviceEnumerator, ListsOneDeviceAndRejectsOtherIndices)
{
    CEkEmulatedCaptureDeviceEnumerator enumerator;
    EXPECT_EQ(enumerator.getDeviceCount(), 1);

    struct Case {
        int32_t index;
        bool withOut;
        EkResult result;
    };
    const Case cases[] = {
        {0, true, EkOk},
        {1, true, EkErrInvalidArg},
        {7, true, EkErrInvalidArg},
        {0, false, EkErrNullPointer},
        {1, false, EkErrNullPointer},
    };
    // A null out pointer is reported ahead of a bad index, as index 1 without one shows. The -1
    // put into info beforehand must survive each failure; only success writes 0.
    for (const Case& c : cases) {
        int64_t info = -1;
        EXPECT_EQ(enumerator.getDeviceInfo(c.index, c.withOut ? &info : nullptr), c.result)
            << c.index << " " << c.withOut;
        EXPECT_EQ(info, c.withOut && c.result == EkOk ? 0 : -1) << c.index;
    }
}

TEST(EkEmulatedCaptureDeviceEnumerator, AnswersAsItsInterface)
{
    CEkEmulatedCaptureDeviceEnumerator enumerator;
    IEkVideoCaptureDeviceEnumerator* asInterface = nullptr;
    ASSERT_EQ(enumerator.QueryInterface(EkIID_IEkVideoCaptureDeviceEnumerator,
                                        reinterpret_cast<void**>(&asInterface)),
              EkOk);
    EXPECT_EQ(asInterface->getDeviceCount(), 1);
    // Gives back the reference that QueryInterface handed out.
    asInterface->Release();
}
