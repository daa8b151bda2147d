#pragma once

#include "engine/export/conversion/EkFileConvertGetter.h"

#include <cstdint>
#include <memory>
#include <mutex>

class CKSVoiceIdentifyHelper;

// The helper as its getters reach it: the helper clears it, under the lock,
// when it goes, so a conversion that ends later calls nothing.
struct SKSVoiceHelperLink {
    std::mutex mutex;
    CKSVoiceIdentifyHelper* helper = nullptr;
};

// Hands the end of each piece's conversion to the identify helper, tagged
// with the run that started it. Called on the convertor's worker thread.
class CKSFileConvertorVoiceGetter : public CEkFileConvertGetter {
public:
    CKSFileConvertorVoiceGetter(std::shared_ptr<SKSVoiceHelperLink> link, uint64_t run);

    void onConvertProgress(int64_t, float) override {}
    void onConvertFinished(int64_t taskId, const CEkString& source, const CEkString& destination,
                           int32_t result) override;
    void onMuteInterval(int64_t, int64_t, int64_t) override {}

private:
    std::shared_ptr<SKSVoiceHelperLink> m_link;
    uint64_t m_run;
};
