/*
 * Records each completion the manager reports, so that tests can check the arguments, the number
 * and the thread of the calls.
 */
#pragma once

#include "engine/assets/manager/EkAssetPackageManager.h"
#include "tests/engine/assets/EkAssetTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <vector>

// What the manager told its callback, and on which thread.
class EkRecordingCallback : public IEkAssetPackageManagerCallback {
public:
    struct SCompletion {
        std::string id;
        std::string path;
        int32_t type;
        int32_t result;
        bool onGuiThread;
    };

    void installCompleted(const CEkString& id, const CEkString& packagePath, int32_t assetType,
                          int32_t result) override
    {
        // The thread is compared during the call itself, since it could not be told afterwards.
        completions.push_back({EkU8(id), EkU8(packagePath), assetType, result,
                               QThread::currentThread() == QCoreApplication::instance()->thread()});
    }

    std::vector<SCompletion> completions;
};
