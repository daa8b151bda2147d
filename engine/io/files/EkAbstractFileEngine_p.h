#pragma once

#include "engine/io/files/EkAbstractFileEngine.h"
#include "engine/io/devices/EkFileDevice.h"

class CEkAbstractFileEnginePrivate {
public:
    CEkAbstractFileEnginePrivate() = default;
    CEkAbstractFileEnginePrivate(const CEkAbstractFileEnginePrivate&) = delete;
    CEkAbstractFileEnginePrivate& operator=(const CEkAbstractFileEnginePrivate&) = delete;
    virtual ~CEkAbstractFileEnginePrivate();

    void setError(int error, const CEkString& text)
    {
        fileError = error;
        errorString = text;
    }

    int fileError = CEkFileDevice::UnspecifiedError;
    CEkString errorString;
    CEkAbstractFileEngine* q_ptr = nullptr;
};
