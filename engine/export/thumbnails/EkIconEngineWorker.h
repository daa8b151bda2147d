#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/export/thumbnails/EkReaderPool.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/image/EkImageConverter.h"

#include <cstdint>

class CEkIconEngine;
class CEkInterruptionRefObject;
struct SEkIconRequest;

// The icon engine's half on its worker thread: opens files through a pool of
// video readers, decodes the frame of each request and scales it into an
// icon whose shorter side is the icon size.
class CEkIconEngineWorker : public CEkObject {
public:
    // Posted to itself while requests wait: take the next one.
    static constexpr uint16_t kProcessEvent = 1002;
    static constexpr size_t kDefaultReaderLimit = 64;

    // abort: raised by the engine while it stops; every reader polls it.
    CEkIconEngineWorker(CEkIconEngine* engine, int32_t iconSize, CEkInterruptionRefObject* abort);
    ~CEkIconEngineWorker() override;

    int32_t iconSize() const { return m_iconSize; }

protected:
    void customEvent(CEkEvent* event) override;

private:
    void processNextRequest();
    // Stores the request's icon; false when none can be made.
    bool createIcon(SEkIconRequest* request);
    CEkVideoFrameRef getVideoFrame(const SEkIconRequest& request);
    // The pooled or a newly opened reader of path (one reference), or null.
    EkUnknownPtr<IEkVideoFileReader> getReader(const CEkString& path);
    bool ensureFactory();

    CEkIconEngine* m_engine;
    int32_t m_iconSize;
    CEkInterruptionRefObject* m_abort;
    EkUnknownPtr<IEkVideoFileReaderFactory> m_factory;
    bool m_factoryFailed = false;
    CEkReaderPool<IEkVideoFileReader> m_readers;
    SEkImageConverter m_converter;
};

// The icon size rounded up to even and kept within 64 to 512.
int32_t EkIconSizeForRequest(int32_t requested);
