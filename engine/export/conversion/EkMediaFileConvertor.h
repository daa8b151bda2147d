#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <cstdint>

class CEkFileConvertEngine;
class CEkFileConvertGetter;
struct IEkAVFileWriter;

// The application's handle on file conversion: transcodes, reverses or
// extracts the audio of media files, one task at a time, on engine threads.
class CEkMediaFileConvertor : public CEkRefCountedObjBase {
public:
    CEkMediaFileConvertor();
    ~CEkMediaFileConvertor() override;

    // from and to in microseconds of the source; returns the task's id.
    int64_t convertMediaFile(CEkFileConvertGetter* getter, const CEkString& source,
                             const CEkString& destination, int64_t from, int64_t to, bool reverse,
                             const EkVariantMap& options);
    void cancelAllTasks();

    // For tests: the task writes through `fileWriter` instead of a writer of
    // its own.
    int64_t convertMediaFileWithWriter(CEkFileConvertGetter* getter, const CEkString& source,
                                       const CEkString& destination, int64_t from, int64_t to,
                                       bool reverse, const EkVariantMap& options,
                                       IEkAVFileWriter* fileWriter);

private:
    EkCountedPtr<CEkFileConvertEngine> m_engine;
};
