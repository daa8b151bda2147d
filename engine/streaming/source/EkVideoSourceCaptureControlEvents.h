#pragma once

#include "engine/core/kernel/EkEvent.h"

#include <cstdint>

// Camera controls the video source forwards to the open capture device,
// each to one device operation:
//
//   1004 startAutoFocus           at the point, when given
//   1005 cancelAutoFocus
//   1006 setZoomLevel             the second value
//   1007 setFlashMode             the integer
//   1008 setTorch                 on when the integer is not 0
//   1009 setWhiteBalanceMode      the integer
//   1010 setExposureCompensation  the integer
//   1019 setExposurePoint         at the point, or the whole picture
//   1021 setOrientation           the integer
enum EkVideoSourceCaptureControlEventType : uint16_t {
    EkVideoSourceStartAutoFocusEventType = 1004,
    EkVideoSourceCancelAutoFocusEventType = 1005,
    EkVideoSourceSetZoomLevelEventType = 1006,
    EkVideoSourceSetFlashModeEventType = 1007,
    EkVideoSourceSetTorchEventType = 1008,
    EkVideoSourceSetWhiteBalanceModeEventType = 1009,
    EkVideoSourceSetExposureCompensationEventType = 1010,
    EkVideoSourceSetExposurePointEventType = 1019,
    EkVideoSourceSetOrientationEventType = 1021,
};

// One camera control and its setting.
class CEkVideoSourceCaptureControlEvent : public CEkEvent {
public:
    explicit CEkVideoSourceCaptureControlEvent(EkVideoSourceCaptureControlEventType type,
                                               int32_t integer = 0)
        : CEkEvent(type), integer(integer)
    {
    }

    // The second value is the float when the flag is set, else the second
    // integer.
    float secondValue() const { return secondIsFloat ? floatValue : float(secondInteger); }

    int32_t integer = 0;
    int32_t secondInteger = 0;
    float floatValue = 0.0f;
    uint8_t secondIsFloat = 0;
    // Where in the picture, in the device's coordinates, when given.
    uint8_t hasPoint = 0;
    float pointX = 0.0f;
    float pointY = 0.0f;
};
