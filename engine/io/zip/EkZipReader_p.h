#pragma once
#include "engine/io/zip/EkZipCentralDirectory.h"
#include "engine/io/zip/EkZipReader.h"

// An archive on an open device; its size is taken once.
class CEkZipDeviceSource : public CEkZipSource {
public:
    explicit CEkZipDeviceSource(CEkIODevice* device);
    int64_t size() const override { return m_size; }
    CEkByteArray readAt(int64_t pos, int64_t count) override;

private:
    CEkIODevice* m_device;
    int64_t m_size;
};

class CEkZipReaderPrivate {
public:
    CEkIODevice* device = nullptr;
    bool ownsDevice = false;
    // Set until the central directory has been scanned.
    bool dirty = true;
    CEkZipCentralDirectory directory;
    CEkZipReader::Status status = CEkZipReader::NoError;
};
