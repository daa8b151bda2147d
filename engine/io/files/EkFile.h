#pragma once

#include "engine/io/devices/EkFileDevice.h"

class CEkFilePrivate;

// A named file. Names beginning with ":" are served read-only from the
// engine's resource trees; every other name is a file on disk.
class CEkFile : public CEkFileDevice {
public:
    CEkFile();
    explicit CEkFile(const CEkString& name);
    ~CEkFile() override;

    bool open(OpenMode mode) override;
    CEkString fileName() const override;
    void setFileName(const CEkString& name);

    bool exists() const;
    bool remove();
    bool rename(const CEkString& newName);

    static bool exists(const CEkString& name);
    static bool remove(const CEkString& name);
    static bool rename(const CEkString& oldName, const CEkString& newName);
    static Permissions permissions(const CEkString& name);
    static bool setPermissions(const CEkString& name, Permissions permissions);
    using CEkFileDevice::permissions;
    using CEkFileDevice::setPermissions;

private:
    CEkFilePrivate* d_func() const;
    // Moves the file by copying it when the engine cannot rename it.
    bool renameByCopy(const CEkString& newName);
};
