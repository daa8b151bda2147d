#pragma once

#include "engine/io/files/EkAbstractFileEngine.h"

class CEkFileSystemEntry;
class CEkSystemError;
class CEkGenericFileEnginePrivate;

// The file engine for files on disk: a C stream opened in binary mode, with
// its descriptor kept beside it for file type, size changes, flushing to disk
// and memory mapping. Text translation is the device layer's.
class CEkGenericFileEngine : public CEkAbstractFileEngine {
public:
    explicit CEkGenericFileEngine(const CEkString& fileName);
    ~CEkGenericFileEngine() override;

    bool open(uint32_t openMode) override;
    bool close() override;
    bool flush() override;
    bool syncToDisk() override;
    int64_t size() const override;
    int64_t pos() const override;
    bool seek(int64_t pos) override;
    bool isSequential() const override;
    bool remove() override;
    bool rename(const CEkString& newName) override;
    bool renameOverwrite(const CEkString& newName) override;
    bool setSize(int64_t size) override;
    bool isRelativePath() const override;
    uint32_t fileFlags(uint32_t type = EkFlagsMask) const override;
    bool setPermissions(uint32_t permissions) override;
    CEkByteArray id() const override;
    CEkString fileName(int kind = EkDefaultName) const override;
    void setFileName(const CEkString& name) override;
    int64_t read(char* data, int64_t maxlen) override;
    int64_t readLine(char* data, int64_t maxlen) override;
    int64_t write(const char* data, int64_t len) override;
    bool extension(int extension, const void* option = nullptr, void* output = nullptr) override;
    bool supportsExtension(int extension) const override;

protected:
    // For derived engines: the private part starts without a name.
    explicit CEkGenericFileEngine(CEkGenericFileEnginePrivate& dd);

private:
    using RenameCall = bool (*)(const CEkFileSystemEntry&, const CEkFileSystemEntry&,
                                CEkSystemError&);

    CEkGenericFileEnginePrivate* d_func() const;
    bool renameWith(RenameCall call, const CEkString& newName);
    // Flushes when the last transfer went the other way, then records this one.
    void switchTo(int command);
};
