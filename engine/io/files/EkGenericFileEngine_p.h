#pragma once

#include "engine/io/files/EkAbstractFileEngine_p.h"
#include "engine/io/files/EkFileSystemEntry.h"
#include "engine/io/files/EkFileSystemMetaData.h"
#include "engine/io/files/EkGenericFileEngine.h"

#include <cstdio>
#include <unordered_map>

class CEkGenericFileEnginePrivate : public CEkAbstractFileEnginePrivate {
public:
    enum LastIOCommand { IOFlushCommand = 0, IOReadCommand = 1, IOWriteCommand = 2 };
    enum SequentialAnswer { NotAsked = 0, IsSequential = 1, NotSequential = 2 };

    CEkGenericFileEnginePrivate() = default;
    ~CEkGenericFileEnginePrivate() override;

    // The C stream's mode for an open mode ("rb", "rb+", "wb+", "ab", ...).
    const char* fopenMode(uint32_t mode);
    bool openStream(const char* mode);
    // Refreshes the metadata for the wanted bits; whether the file exists.
    bool doStat(uint32_t flags) const;

    int64_t readStream(char* data, int64_t len);
    int64_t readLineStream(char* data, int64_t maxlen);
    int64_t writeStream(const char* data, int64_t len);
    // The two ways of writeStream; each returns the bytes written and leaves errno.
    int64_t writeBuffered(const char* data, int64_t len);
    int64_t writeDescriptor(const char* data, int64_t len);

    unsigned char* map(int64_t offset, int64_t size, int flags);
    bool unmap(unsigned char* address);
    void unmapAll();

    CEkFileSystemEntry fileEntry;
    uint32_t openMode = 0;
    mutable CEkFileSystemMetaData metaData;
    FILE* fh = nullptr;
    // The stream's descriptor, -1 while closed.
    int fd = -1;

    struct SMapping {
        int extra;     // distance of the address from the start of its view
        size_t length; // length of the view
    };
    std::unordered_map<unsigned char*, SMapping> maps;

    int lastIOCommand = IOFlushCommand;
    bool lastFlushFailed = false;
    mutable int sequential = NotAsked;
    mutable bool tried = false;
};
