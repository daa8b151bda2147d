/*
 * Passes the end of a piece's conversion on to the identify helper, if that still exists.
 */
#include "app/player/speech/KSFileConvertorVoiceGetter.h"

#include "app/player/speech/KSVoiceIdentifyHelper.h"

#include <QDebug>

CKSFileConvertorVoiceGetter::CKSFileConvertorVoiceGetter(std::shared_ptr<SKSVoiceHelperLink> link,
                                                         uint64_t run)
    : m_link(std::move(link)), m_run(run)
{
}

void CKSFileConvertorVoiceGetter::onConvertFinished(int64_t taskId, const CEkString&,
                                                    const CEkString&, int32_t result)
{
    if (result != 0)
        qWarning().noquote() << "failed to convert file for(error id): " << result;
    // Held during the call as well, so the helper cannot clear its pointer midway.
    // onPieceConverted must not lock this mutex again: std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_link->mutex);
    if (m_link->helper)
        m_link->helper->onPieceConverted(m_run, taskId, result == 0);
}
