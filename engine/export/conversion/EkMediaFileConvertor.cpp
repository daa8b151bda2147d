/*
 * Passes conversion requests on to the one engine that m_engine holds for the object's whole life;
 * no conversion work is done here. Both ways of starting a task meet in
 * convertMediaFileWithWriter, and the engine's addTask supplies the id that goes back to the
 * caller.
 */
#include "engine/export/conversion/EkMediaFileConvertor.h"

#include "engine/export/conversion/EkFileConvertEngine.h"

CEkMediaFileConvertor::CEkMediaFileConvertor() : m_engine(new CEkFileConvertEngine) {}

// Defined here because releasing m_engine needs the full CEkFileConvertEngine type, which the
// header only declares.
CEkMediaFileConvertor::~CEkMediaFileConvertor() = default;

int64_t CEkMediaFileConvertor::convertMediaFile(CEkFileConvertGetter* getter,
                                                const CEkString& source,
                                                const CEkString& destination, int64_t from,
                                                int64_t to, bool reverse,
                                                const EkVariantMap& options)
{
    return convertMediaFileWithWriter(getter, source, destination, from, to, reverse, options,
                                      nullptr);
}

int64_t CEkMediaFileConvertor::convertMediaFileWithWriter(CEkFileConvertGetter* getter,
                                                          const CEkString& source,
                                                          const CEkString& destination,
                                                          int64_t from, int64_t to, bool reverse,
                                                          const EkVariantMap& options,
                                                          IEkAVFileWriter* fileWriter)
{
    // Without an engine nothing is queued and the caller gets 0 as the id.
    if (!m_engine)
        return 0;
    return m_engine->addTask(getter, source, destination, from, to, reverse, options, fileWriter);
}

void CEkMediaFileConvertor::cancelAllTasks()
{
    if (m_engine)
        m_engine->cancelAll();
}
