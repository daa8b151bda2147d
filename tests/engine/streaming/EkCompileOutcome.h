#pragma once

// The application's side of an export: how the streaming context said it
// ended.
#include "engine/streaming/context/EkStreamingContextCallback.h"

#include <string>

class CEkCompileOutcome : public CEkDummyStreamingContextCallback {
public:
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString& text,
                            int32_t) override
    {
        result = code;
        resultText = text.toUtf8().constData();
        completed = true;
    }

    int32_t result = -1;
    std::string resultText;
    bool completed = false;
};
