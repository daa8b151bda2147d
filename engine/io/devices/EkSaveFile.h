#pragma once

#include "engine/io/devices/EkFileDevice.h"

class CEkSaveFilePrivate;

// Saves a file atomically: writes go to a new file beside the target under a
// unique temporary name, and commit moves that file over the target. A save
// that is not committed, or whose writing, flushing or syncing failed, leaves
// the target as it was and no temporary file behind.
class CEkSaveFile : public CEkFileDevice {
public:
    explicit CEkSaveFile(const CEkString& name);
    ~CEkSaveFile() override;

    // Only WriteOnly, optionally with Truncate and Text.
    bool open(OpenMode mode) override;
    // Logs at critical level and does nothing: a save ends with commit.
    void close() override;
    CEkString fileName() const override;
    bool commit();

protected:
    int64_t writeData(const char* data, int64_t size) override;

private:
    CEkSaveFilePrivate* d_func() const;
    // Removes the temporary file and forgets the engine.
    void discard();
};
