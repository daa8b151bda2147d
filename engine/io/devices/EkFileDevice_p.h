#pragma once

#include "engine/io/files/EkAbstractFileEngine.h"
#include "engine/io/devices/EkFileDevice.h"
#include "engine/io/devices/EkIODevice_p.h"

#include <memory>

class CEkFileDevicePrivate : public CEkIODevicePrivate {
public:
    ~CEkFileDevicePrivate() override;

    // The engine, created when there is none yet.
    virtual CEkAbstractFileEngine* engine() const;

    // Clears the last-was-write flag and flushes when it was set.
    bool writeFlush(CEkFileDevice* device);

    mutable std::unique_ptr<CEkAbstractFileEngine> fileEngine;
    mutable int64_t cachedSize = 0;
    CEkFileDevice::FileError error = CEkFileDevice::NoError;
    bool lastWasWrite = false;
};
