#pragma once

#include "engine/export/conversion/EkFileConvertGetter.h"

#include <cstdint>

class CKSVoiceIdentifyHelper;

// Hands the end of each piece's conversion to the identify helper, tagged
// with the run that started it. Called on the convertor's worker thread.
class CKSFileConvertorVoiceGetter : public CEkFileConvertGetter {
public:
    CKSFileConvertorVoiceGetter(CKSVoiceIdentifyHelper* helper, uint64_t run);

    void onConvertProgress(int64_t, float) override {}
    void onConvertFinished(int64_t taskId, const CEkString& source, const CEkString& destination,
                           int32_t result) override;
    void onMuteInterval(int64_t, int64_t, int64_t) override {}

private:
    CKSVoiceIdentifyHelper* m_helper;
    uint64_t m_run;
};
