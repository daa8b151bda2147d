#include "app/player/speech/KSFileConvertorVoiceGetter.h"

#include "app/player/speech/KSVoiceIdentifyHelper.h"

#include <QDebug>

CKSFileConvertorVoiceGetter::CKSFileConvertorVoiceGetter(CKSVoiceIdentifyHelper* helper,
                                                         uint64_t run)
    : m_helper(helper), m_run(run)
{
}

void CKSFileConvertorVoiceGetter::onConvertFinished(int64_t taskId, const CEkString&,
                                                    const CEkString&, int32_t result)
{
    if (result != 0)
        qWarning().noquote() << "failed to convert file for(error id): " << result;
    m_helper->onPieceConverted(m_run, taskId, result == 0);
}
