#pragma once

#include "engine/io/devices/EkIODevice.h"

class CEkAbstractFileEngine;
class CEkFileDevicePrivate;

// The base of file devices: an I/O device whose transfers go to a file
// engine, with a file-error code beside the error text. It keeps no buffer;
// it only remembers whether a write happened, so that reads, seeks and size
// queries flush first.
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

    // The permission flags of files (the low 16 bits of the engine's flags).
    enum Permission : uint32_t {
        ReadOwner = 0x4000,
        WriteOwner = 0x2000,
        ExeOwner = 0x1000,
        ReadUser = 0x0400,
        WriteUser = 0x0200,
        ExeUser = 0x0100,
        ReadGroup = 0x0040,
        WriteGroup = 0x0020,
        ExeGroup = 0x0010,
        ReadOther = 0x0004,
        WriteOther = 0x0002,
        ExeOther = 0x0001,
    };
    using Permissions = uint32_t;

    ~CEkFileDevice() override;

    bool isSequential() const override;
    void close() override;
    int64_t size() const override;
    bool seek(int64_t pos) override;
    bool atEnd() const override;

    FileError error() const;
    void unsetError();
    bool flush();

    virtual CEkString fileName() const;
    virtual bool resize(int64_t size);
    virtual Permissions permissions() const;
    virtual bool setPermissions(Permissions permissions);

protected:
    explicit CEkFileDevice(CEkFileDevicePrivate& dd);

    int64_t readData(char* data, int64_t maxSize) override;
    int64_t readLineData(char* data, int64_t maxSize) override;
    int64_t writeData(const char* data, int64_t size) override;

    CEkFileDevicePrivate* d_func() const;
    void setError(FileError error, const CEkString& text);
    // Takes the engine's error and text; an unspecified engine error becomes
    // the operation's own code.
    void takeEngineError(FileError operationError);
};
