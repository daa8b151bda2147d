#pragma once

#include "engine/io/EkIODevice.h"

// The base of file devices: an I/O device whose transfers go to a file
// engine, with a file-error code beside the error text.
class CEkFileDevice : public CEkIODevice {
public:
    // Kept by every file device and every file engine.
    enum FileError {
        NoError = 0,
        ReadError = 1,
        WriteError = 2,
        ResourceError = 4,
        OpenError = 5,
        UnspecifiedError = 8,
        RemoveError = 9,
        RenameError = 10,
        PositionError = 11,
        ResizeError = 12,
        PermissionsError = 13,
    };

protected:
    using CEkIODevice::CEkIODevice;
};
