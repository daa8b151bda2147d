#pragma once

#include "engine/io/files/EkAbstractFileEngine.h"

class CEkResourceFileEnginePrivate;

// The read-only file engine of ":" names, served from the registered
// resource trees. Stored entries are read and mapped straight from the
// program's data; a compressed entry is inflated once per open.
class CEkResourceFileEngine : public CEkAbstractFileEngine {
public:
    explicit CEkResourceFileEngine(const CEkString& fileName);
    ~CEkResourceFileEngine() override;

    bool open(uint32_t openMode) override;
    bool close() override;
    bool flush() override;
    int64_t size() const override;
    int64_t pos() const override;
    bool seek(int64_t pos) override;
    bool caseSensitive() const override;
    uint32_t fileFlags(uint32_t type = EkFlagsMask) const override;
    CEkString fileName(int kind = EkDefaultName) const override;
    void setFileName(const CEkString& name) override;
    int64_t read(char* data, int64_t maxlen) override;
    bool extension(int extension, const void* option = nullptr, void* output = nullptr) override;
    bool supportsExtension(int extension) const override;

private:
    CEkResourceFileEnginePrivate* d() const;
    unsigned char* map(int64_t offset, int64_t size);
};
