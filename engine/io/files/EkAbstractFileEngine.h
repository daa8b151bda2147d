#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

// The bits asked of and answered by CEkAbstractFileEngine::fileFlags.
enum EkFileEngineFileFlags : uint32_t {
    EkReadOwnerPerm = 0x4000,
    EkWriteOwnerPerm = 0x2000,
    EkExeOwnerPerm = 0x1000,
    EkReadUserPerm = 0x0400,
    EkWriteUserPerm = 0x0200,
    EkExeUserPerm = 0x0100,
    EkReadGroupPerm = 0x0040,
    EkWriteGroupPerm = 0x0020,
    EkExeGroupPerm = 0x0010,
    EkReadOtherPerm = 0x0004,
    EkWriteOtherPerm = 0x0002,
    EkExeOtherPerm = 0x0001,
    EkLinkType = 0x00010000,
    EkFileType = 0x00020000,
    EkDirectoryType = 0x00040000,
    EkHiddenFlag = 0x00100000,
    EkLocalDiskFlag = 0x00200000,
    EkExistsFlag = 0x00400000,
    EkRootFlag = 0x00800000,
    // Asked only: drop cached metadata first.
    EkRefresh = 0x01000000,
    EkPermsMask = 0x0000FFFF,
    EkTypesMask = 0x000F0000,
    EkFlagsMask = 0x0FF00000,
};

// The name kinds of CEkAbstractFileEngine::fileName.
enum EkFileEngineNameType {
    EkDefaultName = 0,
    EkBaseName = 1,
    EkPathName = 2,
    EkAbsoluteName = 3,
    EkAbsolutePathName = 4,
    EkLinkName = 5,
};

enum EkFileEngineExtension {
    EkAtEndExtension = 0,
    EkFastReadLineExtension = 1,
    EkMapExtension = 2,
    EkUnMapExtension = 3,
};

// Flag bit 0 of a map request: a private, copy-on-write mapping.
constexpr int EkMapPrivateOption = 0x1;

struct SEkMapExtensionOption {
    int64_t offset = 0;
    int64_t size = 0;
    int flags = 0;
};

struct SEkMapExtensionReturn {
    unsigned char* address = nullptr;
};

struct SEkUnMapExtensionOption {
    unsigned char* address = nullptr;
};

class CEkAbstractFileEnginePrivate;

// The interface behind which a file object does its I/O: one engine opens,
// reads, writes, seeks, maps and describes one named file. Failures return
// false, -1, 0 or null and leave an error code (CEkFileDevice::FileError) and
// text for the file device to read.
class CEkAbstractFileEngine {
public:
    CEkAbstractFileEngine(const CEkAbstractFileEngine&) = delete;
    CEkAbstractFileEngine& operator=(const CEkAbstractFileEngine&) = delete;

    // The engine for a name: the resource engine for ":" names, else the
    // generic engine over the file system.
    static CEkAbstractFileEngine* create(const CEkString& fileName);

    virtual ~CEkAbstractFileEngine();
    virtual bool open(uint32_t openMode);
    virtual bool close();
    virtual bool flush();
    virtual bool syncToDisk();
    virtual int64_t size() const;
    virtual int64_t pos() const;
    virtual bool seek(int64_t pos);
    virtual bool isSequential() const;
    virtual bool remove();
    virtual bool rename(const CEkString& newName);
    virtual bool renameOverwrite(const CEkString& newName);
    virtual bool setSize(int64_t size);
    virtual bool caseSensitive() const;
    virtual bool isRelativePath() const;
    virtual uint32_t fileFlags(uint32_t type = EkFlagsMask) const;
    virtual bool setPermissions(uint32_t permissions);
    virtual CEkByteArray id() const;
    virtual CEkString fileName(int kind = EkDefaultName) const;
    virtual void setFileName(const CEkString& name);
    virtual int64_t read(char* data, int64_t maxlen);
    // One line, its line feed included, of at most maxlen bytes.
    virtual int64_t readLine(char* data, int64_t maxlen);
    virtual int64_t write(const char* data, int64_t len);
    virtual bool extension(int extension, const void* option = nullptr, void* output = nullptr);
    virtual bool supportsExtension(int extension) const;

    int error() const;
    CEkString errorString() const;
    bool atEnd();

protected:
    // Takes ownership of the private part.
    explicit CEkAbstractFileEngine(CEkAbstractFileEnginePrivate& dd);
    void setError(int error, const CEkString& text) const;

    CEkAbstractFileEnginePrivate* d_ptr;
};
